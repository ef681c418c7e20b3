#pragma once
/// Binds the HUD panels to game events and to the first touch, and forwards the win and fail panels' buttons.
///
/// With listenToGameEvent the controller hears three events (registered at creation, owned by its scene object):
/// the start event shows the in-game panel, the fail event the fail panel, and the complete event the win panel
/// WIN_PANEL_DELAY seconds later (a delayed call owned by this component, so it dies if the scene is left first).
/// The buttons go to LevelLoader, or to the two editor-bound events when useLevelLoader is false (a game built on
/// LevelManager binds them to LevelManager.ReloadScene and LevelManager.LoadNewLevel).
#include "PelluxRunTime/tween/game_event.h"
#include "game/flow/ui_manager.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace sm::TarvelGUI {

class UIController final : public Component {
  SM_COMPONENT(UIController, Component)
  static void Reflect(TypeBuilder<UIController>& t);

  /// Seconds between the level-complete event and the win panel.
  static constexpr float WIN_PANEL_DELAY = 1.7f;

  Ref<UIManager> mainManager;           // the manager it drives (editor-set)
  bool hideStartPanelOnTouch = true;    // show the in-game panel on the first touch; cleared once it fired
  bool useLevelLoader = true;           // false: the buttons invoke resetCallback / nextLevelCallback instead
  bool listenToGameEvent = false;       // hear the three events below (read at creation)
  GameEvent levelStartEvent = GameEvent::LevelStart;
  GameEvent levelFailEvent = GameEvent::LevelFail;
  GameEvent levelCompleteEvent = GameEvent::LevelComplete;
  Event resetCallback;                  // retry when useLevelLoader is false
  Event nextLevelCallback;              // next level when useLevelLoader is false

  /// The fail and win panels' retry button.
  void ResetLevel();
  /// The win panel's next-level button.
  void NextLevel();
  /// Called each frame: the first press of the primary pointer shows the in-game panel (once).
  void CheckGameStart();

  /// Registers the three event listeners when listenToGameEvent is set.
  void Awake() override;
  /// Reports a missing mainManager once.
  void Start() override;
  void Update() override { CheckGameStart(); }
};

}  // namespace sm::TarvelGUI
