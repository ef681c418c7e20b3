/*
 * Registering the tween types comes down to registering the core types.
 */
#include "platform/tween/tween_types.h"

#include "platform/core/core_types.h"

namespace sm {

void RegisterTweenTypes() {
  RegisterCoreTypes();
}

}  // namespace sm
