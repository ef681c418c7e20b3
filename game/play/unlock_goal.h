#pragma once
/// UnlockGoal: a level's rules and its win. It names the goal size (the level is won by a merge that makes a ball of
/// that size) and the range of sizes the launcher hands out. When it starts it shows a still model of the goal ball
/// and its number; each merge into the goal size plays confetti and a light shake, writes the result for the win card
/// (3 stars, 500 x goal), dispatches LevelComplete and reports the game finished with the score. There is no state:
/// a second merge into the goal size completes again. One per level scene; the newest wins.
#include <cstdint>
#include <string>

#include "PelluxRunTime/tween/game_event.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/type_registry.h"

namespace sm {

class Text;

/// A pair of integers (x, y), read in content as {"x": 1, "y": 3}.
struct IntPair {
  int x = 0;
  int y = 0;
  static void Reflect(RecordBuilder<IntPair>& b) {
    b.Field<&IntPair::x>("x");
    b.Field<&IntPair::y>("y");
  }
  friend bool operator==(const IntPair&, const IntPair&) = default;
};

class ColorFlicker;
class SoftBall;

class UnlockGoal : public Component {
  SM_COMPONENT(UnlockGoal, Component)
  static void Reflect(TypeBuilder<UnlockGoal>& t);

  /// Points per goal step on the win card.
  static constexpr int SCORE_PER_STEP = 500;
  /// Stars a won level earns.
  static constexpr int STARS = 3;

  int targetGoal = 1;          // goal size n; the number shown is 2^n
  IntPair randomRange{1, 1};   // smallest and largest size the launcher hands out (both included); x also the first
  Ref<Transform> previewOrigin;// where the goal ball model is placed
  Ref<Text> textMesh;          // shows the goal number
  Ref<Object> confetti;        // inactive until the goal is reached

  /// The current goal (reads as none once destroyed).
  static inline Ref<UnlockGoal> instance;

  /// 2^targetGoal.
  [[nodiscard]] float number() const;
  /// 2^randomRange.x and 2^randomRange.y: the numbers on the smallest and largest balls handed out.
  [[nodiscard]] int randomMin() const;
  [[nodiscard]] int randomMax() const;
  /// targetGoal x 500.
  [[nodiscard]] int64_t Score() const { return int64_t(targetGoal) * SCORE_PER_STEP; }

  void Awake() override;
  void Start() override;

  /// Places a stopped, shadowless model of the goal ball at previewOrigin, under the goal (local scale 1).
  void ShowPreviewBall();
  /// Writes `text` into textMesh as decimal text (no fraction for whole numbers).
  void SetString(float text);
  /// The win: confetti, light shake, result for the HUD, LevelComplete, the game-finished report.
  void GoalCompleted();

  /// Seconds the ball that makes the goal flashes before the confetti (three flips of its emission).
  static constexpr float GOAL_FLASH_SECONDS = 0.24f;
  /// The shared material of the sheen that passes over the preview ball every few seconds (none: no sheen).
  static constexpr const char* PREVIEW_SHINE_MATERIAL = "GoalShine";

 private:
  void OnBallMerged(GameEventArgs e);
  void Celebrate();
  void ReportWin();
  void AddPreviewShine(SoftBall& ball);
  void FlashGoalBall(SoftBall& ball);

  Ref<ColorFlicker> goalFlash_;  // flashes the ball that makes the goal
};

/// 2^n as an integer; 0 for n < 0 and INT32_MAX for n > 30.
[[nodiscard]] int Pow2Int(int n);
/// Shortest decimal text of `value`: whole numbers without a fraction ("1024"), others with as few digits as keep the
/// float exact ("2.5").
[[nodiscard]] std::string NumberToText(float value);

}  // namespace sm
