/*
 * Gathers the type registrations the game flow depends on into one call. The tween, input,
 * services, render and core modules are registered through their own functions, then this module's
 * components are added one by one.
 */
#include "game/flow/flow_types.h"

#include "PelluxRunTime/input/input_types.h"
#include "PelluxRunTime/tween/tween_types.h"
#include "platform/core/core_types.h"
#include "platform/input/input_types.h"
#include "platform/render/render_types.h"
#include "platform/services/services_types.h"
#include "game/flow/check_first_input.h"
#include "game/flow/game_launcher.h"
#include "game/flow/level_loader.h"
#include "game/flow/level_manager.h"
#include "game/flow/level_manager_editor.h"
#include "game/flow/level_number_text.h"
#include "game/flow/sound_toggle.h"
#include "game/flow/start_panel.h"
#include "game/flow/ui_controller.h"
#include "game/flow/ui_manager.h"
#include "game/flow/ui_safe_area.h"
#include "platform/core/type_registry.h"

namespace sm {

void RegisterFlowTypes() {
  RegisterRuntimeTweenTypes();
  RegisterRuntimeInputTypes();
  RegisterServicesTypes();
  RegisterRenderTypes();
  RegisterInputTypes();
  RegisterCoreTypes();
  // The list is written by hand, so a new flow component needs its own line here before content
  // can name it. SoundSetting has no entry because it is a set of static functions that can't be
  // instantiated.
  TypeRegistry::Register<GameLauncher>();
  TypeRegistry::Register<LevelLoader>();
  TypeRegistry::Register<LevelManager>();
  TypeRegistry::Register<LevelManagerEditor>();
  TypeRegistry::Register<TarvelGUI::UIManager>();
  TypeRegistry::Register<TarvelGUI::UIController>();
  TypeRegistry::Register<TarvelGUI::StartPanel>();
  TypeRegistry::Register<TarvelGUI::LevelNumberText>();
  TypeRegistry::Register<CheckFirstInput>();
  TypeRegistry::Register<UISafeArea>();
  TypeRegistry::Register<TarvelGUI::SoundToggle>();
}

}  // namespace sm
