// Whole-game runs: the autoplay bot wins levels through the input model, and what the run stores and reports is
// checked from outside, as a player's device would keep it.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>

#include "tests/apps/softmerge/e2e_support.h"

namespace e2e {
namespace {

std::vector<std::string> Autoplay(const TempDir& data, int levels, int seed = 7) {
  return {"--headless", "--autoplay", "--levels", std::to_string(levels), "--seed", std::to_string(seed),
          "--data-dir", data.path().string()};
}

TEST(Play, TwoLevelsWonByAutoplayStoreTheProgressAndReportEachGame) {
  TempDir data;
  ChildResult r = RunGame(Autoplay(data, 2));
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  auto lines = LevelLines(r.out);
  ASSERT_EQ(lines.size(), 2u) << r.out;
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(r.out);
    EXPECT_EQ(lines[size_t(i)].level, i + 1);
    EXPECT_EQ(lines[size_t(i)].scene, i + 1);
    EXPECT_TRUE(lines[size_t(i)].won);
    EXPECT_GT(lines[size_t(i)].shots, 0);
    EXPECT_GT(lines[size_t(i)].merges, 0);
    int goal = GoalOfScene(i + 1);
    ASSERT_GT(goal, 0);
    EXPECT_EQ(lines[size_t(i)].score, 500 * goal);
  }
  EXPECT_EQ(StoredProgress(data.path()), 3);

  // A game-started line opens each level; the game-finished lines of a level carry its score, 500 x its goal.
  auto reports = AnalyticsReports(data.path());
  std::vector<std::vector<int64_t>> finishedPerLevel;
  for (const Report& rep : reports) {
    if (rep.event == "game_started") {
      finishedPerLevel.emplace_back();
    } else {
      ASSERT_EQ(rep.event, "game_finished");
      ASSERT_FALSE(finishedPerLevel.empty()) << "a game finished before any started";
      finishedPerLevel.back().push_back(rep.score);
    }
  }
  ASSERT_EQ(finishedPerLevel.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    ASSERT_FALSE(finishedPerLevel[i].empty()) << "level " << i + 1 << " has no game-finished report";
    for (int64_t score : finishedPerLevel[i]) EXPECT_EQ(score, 500 * GoalOfScene(int(i) + 1));
  }
}

TEST(Play, TheSameSeedAndInputGiveTheSameRunAndARecordingReplaysIt) {
  TempDir a, b, c, d;
  std::string recording = a / "input.txt";
  std::vector<std::string> args = Autoplay(a, 1, 11);
  args.insert(args.end(), {"--record", recording});
  ChildResult recorded = RunGame(args);
  ASSERT_EQ(recorded.exitCode, 0) << recorded.out << recorded.err;
  ChildResult again = RunGame(Autoplay(b, 1, 11));
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(recorded.out.substr(0, recorded.out.rfind("progress stored")),
            again.out.substr(0, again.out.rfind("progress stored")));

  // The bot plays only through the input model, so its recorded input alone replays the same game, every time.
  auto replay = [&](const TempDir& dir) {
    return RunGame({"--headless", "--input-script", recording, "--levels", "1", "--seconds", "600", "--seed", "11",
                    "--data-dir", dir.path().string()});
  };
  ChildResult first = replay(c), second = replay(d);
  ASSERT_EQ(first.exitCode, 0) << first.err;
  ASSERT_EQ(second.exitCode, 0) << second.err;
  ASSERT_FALSE(Digest(recorded.out).empty());
  EXPECT_EQ(Digest(first.out), Digest(recorded.out)) << recorded.out << "\n" << first.out;
  EXPECT_EQ(Digest(second.out), Digest(first.out));
  auto want = LevelLines(recorded.out), got = LevelLines(first.out);
  ASSERT_EQ(got.size(), 1u) << first.out;
  EXPECT_EQ(got[0].shots, want[0].shots);
  EXPECT_EQ(got[0].merges, want[0].merges);
  EXPECT_EQ(got[0].seconds, want[0].seconds);
  EXPECT_EQ(StoredProgress(c.path()), 2);
}

TEST(Play, ARestartedRunContinuesAtTheStoredLevel) {
  TempDir data;
  ChildResult first = RunGame(Autoplay(data, 1));
  ASSERT_EQ(first.exitCode, 0) << first.err;
  ASSERT_EQ(StoredProgress(data.path()), 2);
  ChildResult second = RunGame(Autoplay(data, 1, 8));
  ASSERT_EQ(second.exitCode, 0) << second.err;
  auto lines = LevelLines(second.out);
  ASSERT_EQ(lines.size(), 1u) << second.out;
  EXPECT_EQ(lines[0].level, 2);
  EXPECT_EQ(lines[0].scene, 2);
  EXPECT_EQ(StoredProgress(data.path()), 3);
}

TEST(Play, ProgressBeyondTheLastLevelPlaysLevelsDrawnFromTheBag) {
  // A build list of the three quickest levels keeps the random draws short.
  TempDir data;
  std::string content = data / "content";
  CopyContent(content);
  const int count = 3;
  std::string scenes = "\"scenes/boot.json\"";
  for (int i = 1; i <= count; ++i) {
    ASSERT_FALSE(SceneFile(i).empty());
    scenes += ", \"" + SceneFile(i) + "\"";
  }
  std::ofstream(content + "/build.json") << "{\"scenes\": [" << scenes << "]}\n";
  int start = count + 5;
  StoreProgress(data.path(), start);
  std::vector<std::string> args = Autoplay(data, 2);
  args.insert(args.end(), {"--content", content});
  ChildResult r = RunGame(args);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  auto lines = LevelLines(r.out);
  ASSERT_EQ(lines.size(), 2u) << r.out;
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(lines[i].level, start + int(i));
    EXPECT_GE(lines[i].scene, 1);
    EXPECT_LE(lines[i].scene, count);
    EXPECT_TRUE(lines[i].won);
  }
  // One bag cycle hands out every level once before any comes again.
  EXPECT_NE(lines[0].scene, lines[1].scene);
  EXPECT_EQ(StoredProgress(data.path()), start + 2);
}

TEST(Play, TouchMouseKeyboardAndGamepadEachStartTheLevelAndFire) {
  // Each script presses (which starts the level), aims and fires one shot, then waits out the flight.
  struct Case {
    const char* device;
    const char* script;
  };
  const Case cases[] = {
      {"mouse", "10 pointer down 540 600\n14 pointer move 600 600\n18 pointer move 660 600\n24 pointer up 660 600\n"},
      {"touch", "10 touch 0 down 540 600\n14 touch 0 move 500 600\n18 touch 0 move 460 600\n24 touch 0 up 460 600\n"},
      {"keyboard", "10 key down right\n22 key up right\n24 key down space\n26 key up space\n"},
      // The stick, then button 0 (key code 330: "joystick button 0", bound to "Confirm").
      {"gamepad", "10 gamepad leftx -1\n22 gamepad leftx 0\n24 key down 330\n26 key up 330\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    TempDir data;
    std::ofstream(data / "input.txt") << c.script;
    ChildResult r = RunGame({"--headless", "--frames", "150", "--seed", "5", "--input-script", data / "input.txt",
                             "--data-dir", data.path().string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto lines = LevelLines(r.out);
    ASSERT_EQ(lines.size(), 1u) << r.out;
    EXPECT_EQ(lines[0].shots, 1) << r.out;
    // The first input starts the level, which reports the game start.
    auto reports = AnalyticsReports(data.path());
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports[0].event, "game_started");
  }
}

TEST(Play, ARunKilledMidLevelLeavesTheLastCompletedLevelStored) {
  TempDir data;
  Child child(GameBinary(), GameArgs(Autoplay(data, 10)));
  std::string line;
  bool sawLevel = false;
  while (child.ReadLine(line, 120))
    if (line.rfind("level 1 ", 0) == 0) {
      sawLevel = true;
      break;
    }
  ASSERT_TRUE(sawLevel) << "no level was finished";
  // The next level has just been opened: the kill lands in the middle of it.
  child.Kill(SIGKILL);
  ChildResult r = child.Wait();
  EXPECT_EQ(r.signal, SIGKILL);
  int finished = 0;
  for (const LevelLine& l : LevelLines(r.out)) finished += l.won;
  bool readable = false;
  int progress = StoredProgress(data.path(), &readable);
  EXPECT_TRUE(readable);
  EXPECT_EQ(progress, 1 + finished) << r.out;
}

}  // namespace
}  // namespace e2e
