/*
 * Gathers type registration into one call: four group registrars run first, then the showcase
 * script is registered directly, so content read afterwards can name these types.
 */
#include "game/startup/startup_types.h"

#include "PelluxRunTime/spawn/spawn_types.h"
#include "game/hud/hud_types.h"
#include "game/play/play_types.h"
#include "game/startup/effects_showcase.h"
#include "platform/content/content_types.h"
#include "platform/core/type_registry.h"

namespace sm {

void RegisterStartupTypes() {
  RegisterPlayTypes();
  RegisterSpawnTypes();
  RegisterHudTypes();
  RegisterContentTypes();
  TypeRegistry::Register<EffectsShowcase>();  // the effects showcase's own script
}

}  // namespace sm
