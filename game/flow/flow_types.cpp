#include "game/flow/flow_types.h"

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
