/*
 * Feeds the TypeRegistry with the component types a HUD scene is built from. One function does it
 * in two kinds of step: it calls the registration functions of the flow, motion, tween, render,
 * input, core and services modules, and it registers the HUD's own classes directly, one line per
 * class. It keeps no state and returns nothing, so a caller gets no report of what was added.
 */
#include "game/hud/hud_types.h"

#include "game/flow/flow_types.h"
#include "PelluxRunTime/motion/motion_types.h"
#include "PelluxRunTime/tween/tween_types.h"
#include "platform/core/core_types.h"
#include "platform/input/input_types.h"
#include "platform/render/render_types.h"
#include "game/hud/card_ui.h"
#include "game/hud/count_down_label.h"
#include "game/hud/distance_progress.h"
#include "game/hud/distance_progress_bar.h"
#include "game/hud/goal_progress.h"
#include "game/hud/hud_showcase.h"
#include "game/hud/label_pool.h"
#include "game/hud/merge_label.h"
#include "game/hud/pointer_gui.h"
#include "game/hud/progress_bar.h"
#include "game/hud/toast.h"
#include "game/hud/tween_label.h"
#include "game/hud/star_ui.h"
#include "platform/core/type_registry.h"
#include "platform/services/object_pool.h"
#include "platform/services/services_types.h"

namespace sm {

// A component class added to the HUD needs its own Register line here and its header among the
// includes above, because the class is named as a template argument.
void RegisterHudTypes() {
  RegisterFlowTypes();
  RegisterMotionTypes();
  RegisterRuntimeTweenTypes();
  RegisterRenderTypes();
  RegisterInputTypes();
  RegisterCoreTypes();
  TypeRegistry::Register<TarvelGUI::CardUI>();
  TypeRegistry::Register<TarvelGUI::StarUI>();
  RegisterServicesTypes();
  TypeRegistry::Register<ObjectPool>();  // the label pool's clones; not (yet) in the services registration
  // TweenLabel and LabelPool live in namespace sm itself, so they go without the TarvelGUI
  // qualifier that the widgets carry.
  TypeRegistry::Register<TweenLabel>();
  TypeRegistry::Register<LabelPool>();
  TypeRegistry::Register<TarvelGUI::DistanceProgress>();
  TypeRegistry::Register<TarvelGUI::NearEndProgress>();
  TypeRegistry::Register<TarvelGUI::DistanceProgressBar>();
  TypeRegistry::Register<TarvelGUI::DistanceIndicator>();
  TypeRegistry::Register<TarvelGUI::DistanceProgressManager>();
  TypeRegistry::Register<TarvelGUI::DistanceProgressEditor>();
  TypeRegistry::Register<TarvelGUI::ProgressBar>();
  TypeRegistry::Register<TarvelGUI::CountDownLabel>();
  TypeRegistry::Register<TarvelGUI::Toast>();
  TypeRegistry::Register<TarvelGUI::PointerGUI>();
  TypeRegistry::Register<TarvelGUI::GoalProgress>();
  TypeRegistry::Register<TarvelGUI::MergeLabel>();
  TypeRegistry::Register<TarvelGUI::HudShowcase>();
}

}  // namespace sm
