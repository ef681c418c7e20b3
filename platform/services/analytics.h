#pragma once
/// Analytics: the publisher reports "game started" and "game finished", written as JSON lines to
/// `<data dir>/analytics.jsonl`, one object per line:
///
///   {"event":"game_started","level":"","time":"2024-05-01T12:00:00.250Z","seq":1}
///   {"event":"game_finished","score":2500,"time":"2024-05-01T12:01:10.000Z","seq":2}
///
/// Reports are formatted into recycled strings and written without a stream buffer, so that one made in play (the
/// first tap, the win) allocates nothing. A report returns at once: lines are buffered and appended to the file
/// every `flushInterval` seconds of real time (checked at input polling, step 1), on Flush(), and when the world
/// ends. A write failure is logged once (the lines are kept for the next attempt, up to `maxPendingLines`, oldest
/// dropped first) and never stops the game.
/// A world without a data dir (in-memory tests) keeps its lines in memory only.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/system.h"

namespace sm {

class World;

struct AnalyticsSettings {
  float flushInterval = 3;        // seconds of real time between writes
  size_t maxPendingLines = 1000;  // kept while the file cannot be written
  std::string fileName = "analytics.jsonl";
};

class AnalyticsSystem final : public WorldSystem {
 public:
  explicit AnalyticsSystem(World& w);
  ~AnalyticsSystem() override;

  /// Replaces the settings (validated: a negative interval becomes 0, i.e. write every frame).
  void Configure(const AnalyticsSettings& s);
  /// Overrides the file (default: <data dir>/<fileName>); empty: keep lines in memory only.
  void SetPath(std::filesystem::path file) { path_ = std::move(file); }
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

  /// Queues a game-started report; `level` may be empty.
  void GameStarted(std::string_view level);
  /// Queues a game-finished report with the score.
  void GameFinished(int64_t score);
  /// Appends every queued line to the file now; true when nothing is left queued.
  bool Flush();
  /// Lines queued and not yet written, oldest first.
  [[nodiscard]] const std::vector<std::string>& pendingLines() const { return pending_; }
  /// Lines written to the file so far.
  [[nodiscard]] uint64_t writtenCount() const { return written_; }

  void PollInput() override;

 private:
  /// A new empty queued line (a recycled string when one is spare), the oldest dropped at the cap.
  std::string& NewLine();
  /// Appends chunk_ to the file; false (logged once) on failure.
  bool WriteChunk();

  AnalyticsSettings settings_;
  std::filesystem::path path_;
  std::vector<std::string> pending_;
  std::vector<std::string> spare_;  // written lines' strings, kept for their capacity
  std::string chunk_;               // the text of one write
  double lastFlush_ = 0;
  uint64_t seq_ = 0;
  uint64_t written_ = 0;
  bool failureLogged_ = false;
  bool partialWrite_ = false;
};

/// The static entry points used by game code; they act on the current world and do nothing without one.
class Analytics {
 public:
  static void GameStarted(std::string_view level = {});
  static void GameFinished(int64_t score);
  static void Flush();
};

}  // namespace sm
