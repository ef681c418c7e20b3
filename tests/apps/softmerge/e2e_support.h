#pragma once
// Shared pieces of the end-to-end tests: where the game is, and how to read what a run left behind.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/apps/softmerge/child_process.h"

namespace e2e {

/// The built game executable.
[[nodiscard]] std::string GameBinary();
/// The content folder the runs play: the shipped one, or $SOFTMERGE_E2E_CONTENT when set.
[[nodiscard]] std::filesystem::path ContentDir();

/// `args` with the content folder put in front.
[[nodiscard]] std::vector<std::string> GameArgs(const std::vector<std::string>& args);
/// Runs the game (no audio device) on ContentDir() with `args`.
[[nodiscard]] ChildResult RunGame(const std::vector<std::string>& args);

/// One "level ..." line of a run's report.
struct LevelLine {
  int level = 0;
  int scene = 0;
  std::string sceneName;
  bool won = false;
  int shots = 0;
  int merges = 0;
  double seconds = 0;
  int64_t score = 0;
};
/// The level lines of a run's stdout, in order.
[[nodiscard]] std::vector<LevelLine> LevelLines(const std::string& out);
/// The "digest" the run printed at its end (empty when none).
[[nodiscard]] std::string Digest(const std::string& out);

/// "LevelProgress" in the stored settings of `dataDir` (default 1); `readable` false when the store was damaged.
[[nodiscard]] int StoredProgress(const std::filesystem::path& dataDir, bool* readable = nullptr);
/// Writes "LevelProgress" into the stored settings of `dataDir`.
void StoreProgress(const std::filesystem::path& dataDir, int level);

/// One line of analytics.jsonl.
struct Report {
  std::string event;  // "game_started" or "game_finished"
  int64_t score = 0;
};
[[nodiscard]] std::vector<Report> AnalyticsReports(const std::filesystem::path& dataDir);

/// The goal size (UnlockGoal.targetGoal) of the level scene at `buildIndex` of the shipped content; 0 when none.
[[nodiscard]] int GoalOfScene(int buildIndex);
/// Number of level scenes in the shipped build list (the scenes after the boot scene).
[[nodiscard]] int LevelSceneCount();

/// The file of the scene at `buildIndex` in the build list ("scenes/level_01.json"); empty when there is none.
[[nodiscard]] std::string SceneFile(int buildIndex);
/// Copies the content folder into `to`.
void CopyContent(const std::filesystem::path& to);

}  // namespace e2e
