#pragma once
/// The autoplay bot: plays the game through the input model exactly as a person would, and never calls game code.
///
/// It reads the scene (the balls in play with their sizes and positions, the launcher's preview ball and cool-down,
/// the aim target's slide range, the drag's slide ratio, the HUD's rectangles) and feeds InputSystem events:
///  - a shot is one gesture: pointer down, a drag over a few frames to the slide ratio that aims where it wants,
///    a short hold so the aim settles, then the release, which fires;
///  - on the win panel it waits for the card to stop moving and taps the button bound to the next level.
/// Aiming: seen from above, a shot travels along the line from the launcher through the target, so for every slide
/// ratio (a fine sweep of 0..1) the bot finds the first ball that line meets and scores the shot:
///  - that ball has the preview's size: a merge; best when centred and near, more so with a ball of the next size
///    beside it (the merge then goes on into a chain);
///  - it has the next size: the shot comes to rest in front of it, a neighbour for the next merge;
///  - nothing: the shot rolls to the back of the tray, out of the way;
///  - it knocks a ball straight into an equal ball behind it: a push that may merge those two;
///  - any other ball: the last resort, the closest size first.
///
/// Everything it does depends only on the scene and the frame count, never on the wall clock, so a seeded run is
/// repeatable. Its events are fed after a frame and applied at the start of the next one (as a driver's would be).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/system.h"

namespace sm {
class BallLauncher;
class Button;
class InputSystem;
class SoftBall;
class Transform;
}  // namespace sm

namespace softmerge {

struct AutoplaySettings {
  int dragFrames = 6;           // frames from press to the aimed position
  int holdFrames = 3;           // frames held still before the release
  float settleSpeed = 0.6f;     // units/s: balls slower than this count as settled
  float maxSettleWait = 1.5f;   // game seconds: aim anyway once the preview has waited this long
  int sweepSteps = 200;         // slide ratios tried per shot (0..1)
  int cardStableFrames = 8;     // frames the win panel's button must stay in place before the tap
  float tapRetrySeconds = 2;    // game seconds before a tap that opened nothing is tried again
  int maxTapTries = 5;
  float secondsPerShot = 6;     // the level's time limit is this times the shot bound
  float idleSceneSeconds = 60;  // the limit for a level scene without a goal
};

class Autoplay final : public sm::WorldSystem {
 public:
  explicit Autoplay(sm::World& world);

  void Configure(const AutoplaySettings& s) { settings_ = s; }
  /// Most shots a level may take before the bot gives up, from the goal size and the smallest size handed out:
  /// four times the shots that the smallest balls alone would need, plus 20 (the shipped levels take well under
  /// half of that).
  [[nodiscard]] static int ShotBound(int targetGoal, int smallestSize);

  /// Reads the scene after a frame and feeds the input for the next one. Main thread, once per frame.
  void OnFrame();
  /// Set when the bot gave up (a level took too many shots or too long, or the win panel led nowhere).
  [[nodiscard]] bool failed() const { return !failure_.empty(); }
  [[nodiscard]] const std::string& failure() const { return failure_; }
  /// Shots fired in the current level.
  [[nodiscard]] int shots() const { return shots_; }

  void SceneLoaded() override;

 private:
  enum class Phase { Idle, Dragging, Holding, Released };

  struct BallView {
    sm::Vec3 position;
    float radius;
    int size;
  };
  struct Sample {
    sm::Ref<sm::SoftBall> ball;
    sm::Vec3 position;
  };

  void Feed(int type, sm::Vec2 p);
  void Fail(std::string why);
  void PlayWinPanel();
  void PlayShot(sm::BallLauncher& launcher);
  /// True once every ball in play moves slower than settleSpeed (updates the speed samples).
  [[nodiscard]] bool Settled();
  /// The slide ratio that aims best for the preview ball, or < 0 when the aim cannot be worked out.
  [[nodiscard]] float ChooseRatio(sm::BallLauncher& launcher);
  /// Score of the shot at slide ratio `r` (higher is better).
  [[nodiscard]] float ScoreRatio(sm::Vec3 origin, float r, int size, float radius) const;
  /// The launcher's target position (world) at slide ratio `r`.
  [[nodiscard]] sm::Vec3 TargetAt(float r) const;
  [[nodiscard]] double Now() const;

  sm::InputSystem* input_ = nullptr;
  AutoplaySettings settings_;
  std::string failure_;

  Phase phase_ = Phase::Idle;
  int phaseFrame_ = 0;        // frames spent in the phase
  sm::Vec2 from_{0}, to_{0};  // the gesture's press and release points (pixels)
  sm::Ref<sm::SoftBall> aimedBall_;  // the preview ball the gesture is for
  int shots_ = 0;
  int shotBound_ = 0;
  double levelStart_ = 0;
  sm::Ref<sm::SoftBall> preview_;
  double previewSince_ = 0;   // game time the current preview ball was first seen

  // Aim model, refreshed before each shot.
  sm::Vec2 rangeX_{-1, 1};
  sm::Vec3 targetLocal_{0};          // the target controller's local position (x comes from the range)
  sm::Vec3 targetOffset_{0};         // launcher target minus controller (world)
  sm::Ref<sm::Transform> targetParent_;
  std::vector<BallView> balls_;
  float bestScore_ = 0;              // score of the last ratio chosen (for the debug log)
  std::vector<Sample> samples_, samplesNext_;

  // Win panel tapping.
  std::vector<sm::Button*> buttons_;  // scratch
  sm::Vec2 lastButton_{-1};
  int stableFrames_ = 0;
  int tapTries_ = 0;
  double lastTap_ = -1;
  int tapRelease_ = 0;  // frames until the tap's release is fed
};

}  // namespace softmerge
