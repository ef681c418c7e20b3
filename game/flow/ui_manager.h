#pragma once
/// Switches the HUD's four panels and two backgrounds, and holds the result of the level for the win card.
///
/// Panel table (what each operation leaves active; every other panel and background is switched off):
///   ShowStartPanel   no background   startPanel
///   ShowInGamePanel  no background   inGamePanel
///   ShowWinPanel     whiteBG         winPanel
///   ShowFailPanel    blackBG         failPanel
/// The background is set first, then the panels in the order start, in-game, fail, win. The newest manager of a
/// scene wins: creating one removes the older manager component (not its object).
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace sm::TarvelGUI {

class UIManager final : public Component {
  SM_COMPONENT(UIManager, Component)
  static void Reflect(TypeBuilder<UIManager>& t);

  Ref<Object> startPanel, inGamePanel, winPanel, failPanel;  // the four panels (editor-set)
  Ref<Object> whiteBG, blackBG;                              // full-screen backgrounds of the win and fail panels

  /// The current manager (reads as none once destroyed).
  static inline Ref<UIManager> instance;
  /// The level's score and stars (written when the goal is reached, read by the win card); cleared when a manager
  /// starts and by ClearData(). They outlive scene loads.
  static inline float totalScore = 0;
  static inline float totalStar = 0;

  /// Start panel, no background (also what a manager shows when it starts).
  void ShowStartPanel();
  /// In-game panel, no background.
  void ShowInGamePanel();
  /// Win panel over the white background.
  void ShowWinPanel();
  /// Fail panel over the black background.
  void ShowFailPanel();
  /// Black background on, white off.
  void ShowBlackBG();
  /// White background on, black off.
  void ShowWhiteBG();
  /// Both backgrounds off.
  void HideBG();
  /// Resets totalScore and totalStar to 0.
  void ClearData();

  /// Registers this manager, removing an older one.
  void Awake() override;
  /// Clears the totals and shows the start panel.
  void Start() override;

 private:
  void SetPanels(bool start, bool inGame, bool fail, bool win);
};

}  // namespace sm::TarvelGUI
