#pragma once
/// The run's record of play: one entry per level scene played (progress number, scene, shots fired, merges, game
/// seconds, score), taken from the game's own events and the scene, never steering anything.
///
/// A level counts as won at its first LevelComplete; its line is printed when the level is left (the next scene
/// loads, by which time the win panel's Next has stored the progress), or when the run ends for the level then in
/// play (won or not; not when its scene has only just loaded). Lines go to the given stream and are flushed at once, so a watcher (or a test that kills the process)
/// sees each as soon as it happens.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/system.h"

namespace sm {
class BallLauncher;
class Object;
class SoftBall;
}  // namespace sm

namespace softmerge {

struct LevelRecord {
  int level = 0;           // the stored progress ("LevelProgress") when the scene loaded
  int sceneIndex = 0;      // build index of the scene played
  std::string sceneName;
  int shots = 0;           // balls the launcher fired
  int merges = 0;          // BallMerged events
  double startTime = 0;    // game seconds at the scene load
  double winTime = -1;     // game seconds at the first LevelComplete; < 0 while not won
  int64_t score = 0;       // UIManager::totalScore at the win
  bool printed = false;

  [[nodiscard]] bool won() const { return winTime >= 0; }
  /// Game seconds from the scene load to the win (or to `now` while not won).
  [[nodiscard]] double Seconds(double now) const { return (won() ? winTime : now) - startTime; }
};

class RunReport final : public sm::WorldSystem {
 public:
  explicit RunReport(sm::World& world);

  /// Where the level lines go (stdout by default; nullptr: nowhere).
  void SetOutput(std::FILE* out) { out_ = out; }
  /// Hooks the game events; call once, after the types are registered and before the first frame.
  void Attach();
  /// Per-frame bookkeeping (counts shots); the session calls it after every frame.
  void OnFrame();
  /// Prints the line of the level in play (won or not), unless its scene has only just loaded.
  void Finish();

  [[nodiscard]] const std::vector<LevelRecord>& levels() const { return levels_; }
  /// Levels won so far.
  [[nodiscard]] int wins() const { return wins_; }
  /// Wins whose level has been left (their progress is stored).
  [[nodiscard]] int winsLeft() const { return winsLeft_; }
  /// The level being played (nullptr in the boot scene).
  [[nodiscard]] const LevelRecord* current() const;
  /// A stable digest of the balls in play (sizes and positions), for determinism checks.
  [[nodiscard]] uint64_t SceneDigest() const;

  /// One report line for `r` (no newline).
  [[nodiscard]] static std::string Format(const LevelRecord& r, double now);

  void SceneLoaded() override;

 private:
  void OnLevelComplete();
  void OnBallMerged();
  void Print(LevelRecord& r);

  std::FILE* out_ = stdout;
  std::vector<LevelRecord> levels_;
  bool inLevel_ = false;
  int wins_ = 0, winsLeft_ = 0;
  sm::Object* agent_ = nullptr;          // owner of the event listeners, kept for the whole run
  sm::Ref<sm::SoftBall> lastPreview_;    // the launcher's preview ball seen at the end of the last frame
};

}  // namespace softmerge
