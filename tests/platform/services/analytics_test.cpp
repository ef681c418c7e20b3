/*
 * Checks how game events become JSON lines and reach the disk. A report is turned into a line at
 * once and waits in memory; a timer on real time, a direct flush or the end of the world appends
 * the waiting lines to the file. A failed write keeps them for a later try, and a cap on their
 * number drops the oldest. Each test has a folder of its own, and a world without a data folder
 * keeps its reports in memory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <cctype>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/services/analytics.h"

namespace sm {
namespace {

// A missing file gives an empty list, and the newline that ends the last line adds no empty entry.
std::vector<std::string> ReadLines(const std::filesystem::path& f) {
  std::vector<std::string> out;
  std::ifstream in(f);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// "2024-05-01T12:00:00.250Z": d = a digit, anything else must match exactly.
bool IsUtcMillis(const std::string& t) {
  const std::string pattern = "dddd-dd-ddTdd:dd:dd.dddZ";
  if (t.size() != pattern.size()) return false;
  // The lengths match by now, so one index serves both strings. The cast matters because isdigit
  // is undefined for negative char values.
  for (size_t i = 0; i < t.size(); ++i)
    if (pattern[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(t[i])) : t[i] != pattern[i]) return false;
  return true;
}

struct AnalyticsTest : ::testing::Test {
  // The test's name in the folder keeps tests that run side by side from deleting each other's
  // files.
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("sm_analytics_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override {
    // Clears what an aborted run may have left, since reports are appended and old lines would
    // upset the counts.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  // The worlds are locals of the test bodies, so they have ended and flushed before the folder
  // goes.
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path file() const { return dir / "analytics.jsonl"; }
};

TEST_F(AnalyticsTest, ReportsAreJsonLinesWithEventFieldsTimeAndSequence) {
  {
    World world(WorldSettings{.dataDir = dir});
    // The static calls take no world, yet their reports land in the folder of the one above, so
    // they belong inside its scope.
    Analytics::GameStarted();
    Analytics::GameStarted("3");
    Analytics::GameFinished(2500);
  }  // the world's end flushes
  auto lines = ReadLines(file());
  ASSERT_EQ(lines.size(), 3u);
  auto a = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(a["event"], "game_started");
  EXPECT_EQ(a["level"], "") << "an empty level number is reported as such";
  EXPECT_EQ(a["seq"], 1);
  EXPECT_TRUE(IsUtcMillis(a["time"].get<std::string>())) << a["time"];
  EXPECT_EQ(nlohmann::json::parse(lines[1])["level"], "3");
  auto f = nlohmann::json::parse(lines[2]);
  EXPECT_EQ(f["event"], "game_finished");
  EXPECT_EQ(f["score"], 2500);
  EXPECT_EQ(f["seq"], 3);
  // The raw text is searched because parsing would hide the order. Position 1 is right behind the
  // opening brace.
  EXPECT_EQ(lines[2].find("\"event\":\"game_finished\",\"score\":2500"), 1u) << "fields in a fixed order";
}

TEST_F(AnalyticsTest, LevelNamesAreEscapedIntoValidJson) {
  // Quotes, backslashes, control characters, multi-byte UTF-8 kept as is, and bytes that are no UTF-8 (a lone
  // continuation byte, a cut sequence, an overlong form, a surrogate) replaced by U+FFFD.
  const struct {
    // The first string goes in and the second is what parsing gives back. Each invalid byte yields
    // its own U+FFFD, so the cut two-byte sequence gives two and the surrogate three. The literals
    // are split before "b" because it is a hex digit and would otherwise join the escape.
    std::string level, reported;
  } cases[] = {
      {"say \"hi\"\\now", "say \"hi\"\\now"},
      {"tab\tand\nline\x01", "tab\tand\nline\x01"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\x88", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\x88"},
      {"a\x80" "b", "a\xEF\xBF\xBD" "b"},
      {"cut\xE2\x82", "cut\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  World world(WorldSettings{.inMemorySettings = true});
  auto& a = world.GetSystem<AnalyticsSystem>();
  for (const auto& c : cases) {
    a.GameStarted(c.level);
    // The report is the newest pending line. A parse failure would throw and fail the test, so
    // this also proves the line is valid JSON.
    const nlohmann::json j = nlohmann::json::parse(a.pendingLines().back());
    EXPECT_EQ(j["level"], c.reported) << a.pendingLines().back();
    EXPECT_EQ(j["event"], "game_started");
  }
}

TEST_F(AnalyticsTest, ReportsAreBufferedAndWrittenEveryFewSecondsOfRealTime) {
  World world(WorldSettings{.dataDir = dir});
  auto& a = world.GetSystem<AnalyticsSystem>();
  a.Configure({.flushInterval = 3});
  a.GameStarted("");
  world.Step(0.5f);
  EXPECT_FALSE(std::filesystem::exists(file())) << "the call returned without touching the disk";
  EXPECT_EQ(a.pendingLines().size(), 1u);
  world.clock().timeScale = 0;  // real time counts, not game time
  // The clock stands at 0.5 before the loop and each check sees the time before its own step: 0.5,
  // 1.0, up to 3.0 at the sixth. Five steps would reach 3.0 seconds without writing.
  for (int i = 0; i < 6; ++i) world.Step(0.5f);  // checked at input polling, before the frame's time is added
  EXPECT_EQ(ReadLines(file()).size(), 1u);
  EXPECT_TRUE(a.pendingLines().empty());

  a.GameFinished(500);
  EXPECT_TRUE(a.Flush());
  EXPECT_EQ(ReadLines(file()).size(), 2u) << "appended, not rewritten";
  // The count runs across flushes: one line from the timer and one from the direct call.
  EXPECT_EQ(a.writtenCount(), 2u);
}

TEST_F(AnalyticsTest, AWriteFailureIsLoggedOnceKeepsTheLinesAndNeverStopsTheGame) {
  World world(WorldSettings{.dataDir = dir});
  auto& a = world.GetSystem<AnalyticsSystem>();
  std::filesystem::create_directories(dir / "blocked");
  a.SetPath(dir / "blocked");  // a folder cannot be appended to
  LogCapture log;
  a.GameStarted("");
  EXPECT_FALSE(a.Flush());
  a.GameFinished(10);
  EXPECT_FALSE(a.Flush());
  // Timed flushes that fall within these ten seconds fail as well and must not add a second log
  // line.
  for (int i = 0; i < 10; ++i) world.Step(1);
  EXPECT_EQ(log.Count("analytics: cannot write"), 1);
  EXPECT_EQ(a.pendingLines().size(), 2u);

  // Changing the path leaves the pending lines alone, so both reports from the failed attempts
  // arrive in the new file.
  a.SetPath(file());  // the disk is back
  EXPECT_TRUE(a.Flush());
  EXPECT_EQ(ReadLines(file()).size(), 2u);
}

TEST_F(AnalyticsTest, PendingLinesAreCappedOldestFirst) {
  World world(WorldSettings{.inMemorySettings = true});  // no data dir: memory only
  auto& a = world.GetSystem<AnalyticsSystem>();
  EXPECT_TRUE(a.path().empty());
  // With room for two lines, the third report pushes out score 1 and leaves 2 and 3.
  a.Configure({.maxPendingLines = 2});
  a.GameFinished(1);
  a.GameFinished(2);
  a.GameFinished(3);
  ASSERT_EQ(a.pendingLines().size(), 2u);
  EXPECT_EQ(nlohmann::json::parse(a.pendingLines().front())["score"], 2);
}

}  // namespace
}  // namespace sm
