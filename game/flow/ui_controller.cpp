/*
 * Connects game events, the first press and the HUD's level actions to panel changes and level
 * loading. Awake() sets up the event listeners, which reach the panels through mainManager, while
 * CheckGameStart() offers a second way into the in-game panel. ResetLevel() and NextLevel() go
 * either to LevelLoader or to the callbacks, as useLevelLoader decides.
 */
#include "game/flow/ui_controller.h"

#include "PelluxRunTime/tween/tween_ext.h"
#include "game/flow/level_loader.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/input/input.h"

namespace sm::TarvelGUI {

void UIController::Reflect(TypeBuilder<UIController>& t) {
  t.Field<&UIController::mainManager>("mainManager");
  t.Field<&UIController::hideStartPanelOnTouch>("hideStartPanelOnTouch");
  t.Field<&UIController::useLevelLoader>("useLevelLoader");
  t.Field<&UIController::listenToGameEvent>("listenToGameEvent");
  t.Field<&UIController::levelStartEvent>("levelStartEvent");
  t.Field<&UIController::levelFailEvent>("levelFailEvent");
  t.Field<&UIController::levelCompleteEvent>("levelCompleteEvent");
  t.Field<&UIController::resetCallback>("resetCallback");
  t.Field<&UIController::nextLevelCallback>("nextLevelCallback");
  t.Method<&UIController::ResetLevel>("ResetLevel");
  t.Method<&UIController::NextLevel>("NextLevel");
}

void UIController::Awake() {
  // The flag is read once, on waking; switching it on later adds no listeners here.
  if (!listenToGameEvent) return;
  // The listeners hold a weak reference: the table keeps them as long as the scene object, which may outlive
  // this component.
  Ref<UIController> self = this;
  TweenExt::Add(this, levelStartEvent, ActionFn([self] {
                  if (UIController* c = self.get(); c && c->mainManager) c->mainManager->ShowInGamePanel();
                }));
  TweenExt::Add(this, levelFailEvent, ActionFn([self] {
                  if (UIController* c = self.get(); c && c->mainManager) c->mainManager->ShowFailPanel();
                }));
  TweenExt::Add(this, levelCompleteEvent, ActionFn([self] {
                  UIController* c = self.get();
                  if (!c) return;
                  // The win panel waits for WIN_PANEL_DELAY, unlike the other two panels, which
                  // change as soon as their event arrives.
                  TweenExt::After(c, WIN_PANEL_DELAY, ActionFn([self] {
                                    // Looks the controller up again, since it or its manager may
                                    // have gone during the delay.
                                    if (UIController* d = self.get(); d && d->mainManager)
                                      d->mainManager->ShowWinPanel();
                                  }));
                }));
}

void UIController::Start() {
  if (!mainManager)
    LogWarning("hud", Str("UIController on '", gameObject()->name, "' has no mainManager; panels will not change"));
}

void UIController::CheckGameStart() {
  if (!hideStartPanelOnTouch || !Input::GetMouseButtonDown(0)) return;
  // Clearing the flag makes this a one-time step: later presses leave at the check above, even if
  // no manager was set for the first.
  hideStartPanelOnTouch = false;
  if (mainManager) mainManager->ShowInGamePanel();
}

void UIController::ResetLevel() {
  // The two routes exclude each other: with the loader in use, resetCallback is not invoked.
  if (useLevelLoader)
    LevelLoader::ReloadLevel();
  else
    resetCallback.Invoke();
}

void UIController::NextLevel() {
  if (useLevelLoader)
    LevelLoader::LoadNewLevel();
  else
    nextLevelCallback.Invoke();
}

}  // namespace sm::TarvelGUI
