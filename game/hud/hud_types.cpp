#include "game/hud/hud_types.h"

#include "game/flow/flow_types.h"
#include "PelluxRunTime/motion/motion_types.h"
#include "PelluxRunTime/tween/tween_types.h"
#include "platform/core/core_types.h"
#include "platform/input/input_types.h"
#include "platform/render/render_types.h"
#include "game/hud/card_ui.h"
#include "game/hud/star_ui.h"
#include "platform/core/type_registry.h"

namespace sm {

void RegisterHudTypes() {
  RegisterFlowTypes();
  RegisterMotionTypes();
  RegisterRuntimeTweenTypes();
  RegisterRenderTypes();
  RegisterInputTypes();
  RegisterCoreTypes();
  TypeRegistry::Register<TarvelGUI::CardUI>();
  TypeRegistry::Register<TarvelGUI::StarUI>();
}

}  // namespace sm
