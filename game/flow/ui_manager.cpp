/*
 * Shows one HUD state at a time by switching scene objects on and off. Each panel method first
 * sets the two backgrounds and then passes a single true flag to SetPanels, which writes all four
 * panels, so the result does not depend on the state before. Awake claims the static instance;
 * Start then zeroes the totals and shows the start panel. The totals are static too, so other HUD
 * code reads them without holding a manager.
 */
#include "game/flow/ui_manager.h"

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/process_state.h"
#include "platform/core/world.h"

namespace sm::TarvelGUI {
namespace {

// Statics keep their values when a scene goes, so a process-state reset has to zero them by hand.
// The bool exists only to run this registration during static initialisation.
[[maybe_unused]] const bool kReset = AddProcessStateReset("UIManager.totalScore/totalStar", [] {
  UIManager::totalScore = 0;
  UIManager::totalStar = 0;
});

// An unset or destroyed reference is skipped, so a HUD without a whiteBG still switches its other
// parts.
void SetActive(const Ref<Object>& o, bool on) {
  if (Object* p = o.get()) p->SetActive(on);
}

}  // namespace

void UIManager::Reflect(TypeBuilder<UIManager>& t) {
  t.Field<&UIManager::startPanel>("startPanel");
  t.Field<&UIManager::inGamePanel>("inGamePanel");
  t.Field<&UIManager::winPanel>("winPanel");
  t.Field<&UIManager::failPanel>("failPanel");
  t.Field<&UIManager::whiteBG>("whiteBG");
  t.Field<&UIManager::blackBG>("blackBG");
  t.Method<&UIManager::ShowStartPanel>("ShowStartPanel");
  t.Method<&UIManager::ShowInGamePanel>("ShowInGamePanel");
  t.Method<&UIManager::ShowWinPanel>("ShowWinPanel");
  t.Method<&UIManager::ShowFailPanel>("ShowFailPanel");
  t.Method<&UIManager::ShowBlackBG>("ShowBlackBG");
  t.Method<&UIManager::ShowWhiteBG>("ShowWhiteBG");
  t.Method<&UIManager::HideBG>("HideBG");
  t.Method<&UIManager::ClearData>("ClearData");
}

void UIManager::Awake() {
  // The old != this test keeps a manager that is already registered from destroying itself.
  if (UIManager* old = instance.get(); old && old != this) world().Destroy(old);
  instance = this;
}

void UIManager::Start() {
  // A missing reference only leaves that panel alone; say so once, where the content can be fixed.
  const std::pair<const char*, const Ref<Object>*> refs[] = {
      {"startPanel", &startPanel}, {"inGamePanel", &inGamePanel}, {"winPanel", &winPanel},
      {"failPanel", &failPanel},   {"whiteBG", &whiteBG},         {"blackBG", &blackBG}};
  for (const auto& [name, ref] : refs)
    if (!*ref) LogWarning("hud", Str("UIManager on '", gameObject()->name, "' has no ", name));
  // A total written before this point is lost, so a level's result has to be stored after the
  // manager has started.
  totalScore = 0;
  totalStar = 0;
  ShowStartPanel();
}

// The flags run start, inGame, fail, win, which differs from the field order: fail is third and
// win is last.
void UIManager::SetPanels(bool start, bool inGame, bool fail, bool win) {
  SetActive(startPanel, start);
  SetActive(inGamePanel, inGame);
  SetActive(failPanel, fail);
  SetActive(winPanel, win);
}

void UIManager::ShowStartPanel() {
  HideBG();
  SetPanels(true, false, false, false);
}

void UIManager::ShowInGamePanel() {
  HideBG();
  SetPanels(false, true, false, false);
}

// Store the totals before calling this, because a CardUI on the win panel reads them as soon as it
// is enabled.
void UIManager::ShowWinPanel() {
  ShowWhiteBG();
  SetPanels(false, false, false, true);
}

void UIManager::ShowFailPanel() {
  ShowBlackBG();
  SetPanels(false, false, true, false);
}

void UIManager::ShowBlackBG() {
  SetActive(blackBG, true);
  SetActive(whiteBG, false);
}

void UIManager::ShowWhiteBG() {
  SetActive(whiteBG, true);
  SetActive(blackBG, false);
}

void UIManager::HideBG() {
  SetActive(whiteBG, false);
  SetActive(blackBG, false);
}

void UIManager::ClearData() {
  totalScore = 0;
  totalStar = 0;
}

}  // namespace sm::TarvelGUI
