/*
 * Registers the content types by running the core registration, and adds none itself.
 */
#include "platform/content/content_types.h"

#include "platform/core/core_types.h"

namespace sm {

void RegisterContentTypes() {
  RegisterCoreTypes();
}

}  // namespace sm
