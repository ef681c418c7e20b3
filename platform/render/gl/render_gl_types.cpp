/*
 * Registers types for the GL renderer by forwarding to the general render registration.
 */
#include "platform/render/gl/render_gl_types.h"

#include "platform/render/render_types.h"

namespace sm {

void RegisterRenderGlTypes() {
  RegisterRenderTypes();
}

}  // namespace sm
