/*
 * Registers the input types; so far that means just the core types.
 */
#include "platform/input/input_types.h"

#include "platform/core/core_types.h"

namespace sm {

void RegisterInputTypes() {
  RegisterCoreTypes();
}

}  // namespace sm
