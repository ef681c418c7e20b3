#include "platform/core/core_types.h"


namespace sm {

void RegisterCoreTypes() {
  // Core's one component, Transform, comes with every object and is never added by name: nothing to register.
}

}  // namespace sm
