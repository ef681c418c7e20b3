/*
 * Registers the core types first, then AudioSource with the type registry.
 */
#include "platform/audio/audio_types.h"

#include "platform/audio/audio_source.h"
#include "platform/core/core_types.h"
#include "platform/core/type_registry.h"

namespace sm {

void RegisterAudioTypes() {
  RegisterCoreTypes();
  TypeRegistry::Register<AudioSource>();
}

}  // namespace sm
