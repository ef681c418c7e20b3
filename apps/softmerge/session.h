#pragma once
/// One run of the game as the options ask for it: the start-up sequence, the frame loop (headless or windowed),
/// the autoplay bot, the run report and the stop conditions.
///
/// Start-up, in order: every module's component types are registered; the content folder's physics and input
/// settings are read; the whole content folder is checked (the loader's checks); the build list is loaded and every
/// level scene is built once in a scratch world for the play checks (a fault in either stops the start with exit
/// status 2 before anything runs); the data dir is made; the input script is read and the recording file opened;
/// the world is created (data dir, seed, build list) and the boot scene (0) loaded. The boot scene's GameLauncher
/// then opens the stored level. With --showcase the build list is that one showcase scene, and the level checks are
/// skipped (a showcase has no levels). Without --seed a seed is drawn and printed at the end, so every run can be replayed.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "apps/softmerge/options.h"
#include "platform/core/result.h"
#include "platform/core/world.h"

namespace sm {
class InputRecorder;
class World;
}  // namespace sm

namespace softmerge {

class Autoplay;
class RunReport;

/// Exit statuses of the executable.
inline constexpr int EXIT_OK = 0;
inline constexpr int EXIT_RUNTIME = 1;
inline constexpr int EXIT_BAD_INPUT = 2;

/// The shipped content folder (compiled in), used when --content is not given.
[[nodiscard]] std::filesystem::path DefaultContentDir();

/// The build list that opens showcase `name` (content/showcase/<name>.json) as its only scene; fails naming the
/// folder when there is no such showcase.
[[nodiscard]] sm::Result<std::vector<sm::SceneDef>> ShowcaseBuildList(const std::filesystem::path& dir,
                                                                            const std::string& name);

class Session {
 public:
  using Clock = std::chrono::steady_clock;

  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  /// Runs the start-up sequence. On bad options, files or content returns nullptr with `error` (one line naming the
  /// problem; content faults one line each) and `code` = EXIT_BAD_INPUT. `processStart` is when main() began (for
  /// the time to the first frame).
  [[nodiscard]] static std::unique_ptr<Session> Create(const Options& options, Clock::time_point processStart,
                                                       int& code, std::string& error);

  /// Runs the frame loop until a stop condition; prints the report to `out`. Returns the exit status.
  int Run(std::FILE* out = stdout);

  [[nodiscard]] sm::World& world() { return *world_; }
  /// Stops the loop after the current frame once `levels` wins have moved the progress on (0: no such stop).
  [[nodiscard]] int levelTarget() const { return levelTarget_; }

 private:
  Session() = default;
  void OnFrame(int64_t frame);
  void PrintSummary(std::FILE* out, int rc);

  Options options_;
  std::filesystem::path contentDir_;
  Clock::time_point processStart_;
  // The recorder listens to the world's input: it must outlive the world, so it is declared first.
  std::unique_ptr<sm::InputRecorder> recorder_;
  std::unique_ptr<sm::World> world_;
  RunReport* report_ = nullptr;  // world systems, owned by the world
  Autoplay* bot_ = nullptr;
  int levelTarget_ = 0;
  uint64_t seed_ = 0;
  std::vector<float> frameTimes_;  // a replayed recording's frame times (headless runs step by them)
  int scriptWidth_ = 0, scriptHeight_ = 0;
  std::string failure_;

  // Frame timing for --fps-report (wall clock; never read by the game).
  Clock::time_point lastFrameEnd_{};
  double firstFrameMs_ = -1;
  double wallSeconds_ = 0;
  double worstFrameMs_ = 0;
  int64_t frames_ = 0;
};

}  // namespace softmerge
