/*
 * Registers types by handing on to the GL renderer and input registrars.
 */
#include "platform/app/app_types.h"

#include "platform/input/input_types.h"
#include "platform/render/gl/render_gl_types.h"

namespace sm {

void RegisterAppTypes() {
  RegisterRenderGlTypes();
  RegisterInputTypes();
}

}  // namespace sm
