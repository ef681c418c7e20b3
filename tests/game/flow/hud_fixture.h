#pragma once
// A HUD built in code for the flow tests: UIManager and UIController on "HUD", the four panels and two backgrounds
// as its children, and CheckFirstInput on its own object. Built inside a scene build, so every field is set before
// the components wake (as content does).
#include <string>

#include "game/flow/check_first_input.h"
#include "game/flow/level_number_text.h"
#include "game/flow/ui_controller.h"
#include "game/flow/ui_manager.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/text.h"

namespace sm::test {

struct HudOptions {
  bool listenToGameEvent = true;
  bool hideStartPanelOnTouch = true;
  bool useLevelLoader = true;
  bool firstInput = true;
};

inline TarvelGUI::UIController* BuildHud(World& w, const HudOptions& opt = {}) {
  Object* root = w.CreateObject("HUD");
  auto panel = [&](const char* name) { return w.CreateObject(name, root->transform()); };
  auto* manager = root->AddComponent<TarvelGUI::UIManager>();
  manager->whiteBG = panel("WhiteBG");
  manager->blackBG = panel("BlackBG");
  manager->startPanel = panel("StartPanel");
  manager->inGamePanel = panel("InGamePanel");
  manager->winPanel = panel("WinPanel");
  manager->failPanel = panel("FailPanel");
  Object* levelText = w.CreateObject("LevelText", manager->inGamePanel->transform());
  levelText->AddComponent<Text>();
  levelText->AddComponent<TarvelGUI::LevelNumberText>();
  auto* controller = root->AddComponent<TarvelGUI::UIController>();
  controller->mainManager = manager;
  controller->listenToGameEvent = opt.listenToGameEvent;
  controller->hideStartPanelOnTouch = opt.hideStartPanelOnTouch;
  controller->useLevelLoader = opt.useLevelLoader;
  if (opt.firstInput) w.CreateObject("FirstInput")->AddComponent<CheckFirstInput>();
  return controller;
}

/// The in-game panel's level caption.
inline std::string LevelCaption(World& w) {
  Object* o = w.Find("LevelText");
  return o ? o->GetComponent<Text>()->text : "";
}

/// Which panel of the live HUD is showing: "start", "ingame", "win", "fail", "" (none) or "many".
inline std::string Showing(World& w) {
  auto* m = TarvelGUI::UIManager::instance.get();
  if (!m) return "";
  std::string shown;
  int n = 0;
  const std::pair<const char*, Object*> panels[] = {{"start", m->startPanel.get()},
                                                    {"ingame", m->inGamePanel.get()},
                                                    {"win", m->winPanel.get()},
                                                    {"fail", m->failPanel.get()}};
  for (const auto& [name, o] : panels)
    if (o && o->activeSelf()) {
      shown = name;
      ++n;
    }
  return n > 1 ? "many" : shown;
}

}  // namespace sm::test
