// Whole-game runs against what a machine or a user may throw at the game: stored progress out of range, a data
// folder that cannot be written, content with bytes that are not text, input that is not a script, and a windowed
// session replayed headless.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>

#include "platform/core/stored_settings.h"
#include "tests/apps/softmerge/e2e_support.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Autoplay(const fs::path& data, int levels) {
  // --seconds is a guard: a run that can never win stops there instead of hanging the test.
  return {"--headless", "--autoplay", "--levels", std::to_string(levels), "--seed", "3", "--seconds", "300",
          "--data-dir", data.string()};
}

void StoreRawProgress(const fs::path& dir, const std::string& literal) {
  { sm::StoredSettings make(dir); }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "settings.db").c_str(), &db), SQLITE_OK);
  std::string sql = "INSERT OR REPLACE INTO settings VALUES('LevelProgress', 0, " + literal + ")";
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

TEST(RobustRun, OutOfRangeStoredProgressStillPlaysAndWinsALevel) {
  for (const char* stored : {"0", "NULL", "'six'", "-7", "1099511627776", "2147483647"}) {
    SCOPED_TRACE(std::string("LevelProgress stored as ") + stored);
    TempDir data;
    StoreRawProgress(data.path(), stored);
    ChildResult r = RunGame(Autoplay(data.path(), 1));
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    auto lines = LevelLines(r.out);
    ASSERT_EQ(lines.size(), 1u) << r.out;
    EXPECT_TRUE(lines[0].won) << r.out;
    EXPECT_GE(lines[0].scene, 1);
    EXPECT_GE(StoredProgress(data.path()), 2) << "the win moved the progress on, without overflowing";
  }
}

// A read-only data folder (a tmpfs remounted read-only: as root, permissions alone would not stop the writes).
TEST(RobustRun, AReadOnlyDataFolderPlaysOnTheStoredLevelAndTheSummarySaysWhatIsOnDisk) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to mount a read-only tmpfs";
  TempDir mnt;
  if (mount("tmpfs", mnt.path().c_str(), "tmpfs", 0, "size=1m") != 0)
    GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
  StoreProgress(mnt.path(), 2);
  ASSERT_EQ(mount("tmpfs", mnt.path().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr), 0);
  ChildResult r = RunGame(Autoplay(mnt.path(), 1));
  mount("tmpfs", mnt.path().c_str(), "tmpfs", MS_REMOUNT, nullptr);
  int stored = StoredProgress(mnt.path());
  umount2(mnt.path().c_str(), MNT_DETACH);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  auto lines = LevelLines(r.out);
  ASSERT_EQ(lines.size(), 1u) << r.out;
  EXPECT_EQ(lines[0].level, 2) << "the stored level is played, not level 1";
  EXPECT_NE(r.err.find("progress cannot be saved right now"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("moved"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("holds LevelProgress 2; this run reached 3"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("progress stored"), std::string::npos) << r.out;
  EXPECT_EQ(stored, 2);
}

TEST(RobustRun, ContentWithANulByteOrInUtf16IsRefusedNamingTheFile) {
  TempDir dir;
  fs::path content = dir.path() / "content";
  CopyContent(content);
  const std::string level = SceneFile(1);
  ASSERT_FALSE(level.empty());
  {
    std::ofstream out(content / level, std::ios::binary | std::ios::app);
    out << std::string("\0garbage", 8);
  }
  ChildResult check = RunProgram(GameBinary(), {"--check-content", content.string()});
  EXPECT_EQ(check.exitCode, 2) << check.out << check.err;
  std::string all = check.out + check.err;
  EXPECT_NE(all.find(level), std::string::npos) << all;
  EXPECT_NE(all.find("a NUL byte at offset"), std::string::npos) << all;
  ChildResult play = RunProgram(GameBinary(), {"--content", content.string(), "--headless", "--frames", "5",
                                               "--data-dir", (dir.path() / "data").string()});
  EXPECT_EQ(play.exitCode, 2) << "a level with garbage after a NUL does not play";

  // The same file saved as UTF-16.
  std::ifstream in(ContentDir() / level, std::ios::binary);
  std::string utf8((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string utf16 = "\xFF\xFE";
  for (char c : utf8) utf16 += std::string{c, '\0'};
  {
    std::ofstream out(content / level, std::ios::binary | std::ios::trunc);
    out << utf16;
  }
  check = RunProgram(GameBinary(), {"--check-content", content.string()});
  EXPECT_EQ(check.exitCode, 2);
  all = check.out + check.err;
  EXPECT_NE(all.find("UTF-16"), std::string::npos) << all;
}

TEST(RobustRun, WhatIsNotAScriptIsRefusedAtOnce) {
  TempDir dir;
  std::string fifo = dir / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& file : {std::string("/dev/zero"), fifo, dir.path().string()}) {
    SCOPED_TRACE(file);
    auto t0 = std::chrono::steady_clock::now();
    ChildResult r = RunGame({"--headless", "--frames", "5", "--input-script", file, "--data-dir", dir / "data"});
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find("not a script file"), std::string::npos) << r.err;
    EXPECT_LT(s, 60.0);
  }
}

// A window's frames last what they last. The recording keeps each frame's time, the screen and the seed, so the
// headless replay of a windowed session is the same run, to the digest.
TEST(RobustRun, AWindowedSessionRecordedUnderXvfbReplaysHeadlessToTheSameDigest) {
  std::string xvfb = FindOnPath("xvfb-run");
  if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed; no windowed session can be recorded";
  TempDir a, b;
  std::string rec = a / "session.txt";
  std::vector<std::string> args{"-a", GameBinary()};
  for (const std::string& s : GameArgs({"--autoplay", "--levels", "1", "--seed", "5", "--seconds", "300",
                                        "--data-dir", a / "data", "--record", rec}))
    args.push_back(s);
  // The window's GL and desktop libraries (Mesa, D-Bus) leak a little that LeakSanitizer cannot attribute; the
  // game's own leaks are caught by the headless replay.
  ChildResult windowed = RunProgram(xvfb, args, {"ALSOFT_DRIVERS=null", "SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=",
                                                 "ASAN_OPTIONS=detect_leaks=0"});
  ASSERT_EQ(windowed.exitCode, 0) << windowed.out << windowed.err;
  ASSERT_EQ(LevelLines(windowed.out).size(), 1u) << windowed.out;
  ASSERT_FALSE(Digest(windowed.out).empty());

  ChildResult replay = RunGame({"--headless", "--input-script", rec, "--levels", "1", "--seconds", "300",
                                "--data-dir", b / "data"});
  ASSERT_EQ(replay.exitCode, 0) << replay.err;
  EXPECT_EQ(Digest(replay.out), Digest(windowed.out)) << windowed.out << "\n" << replay.out;
  auto want = LevelLines(windowed.out), got = LevelLines(replay.out);
  ASSERT_EQ(got.size(), 1u) << replay.out;
  EXPECT_EQ(got[0].shots, want[0].shots);
  EXPECT_EQ(got[0].merges, want[0].merges);
  EXPECT_EQ(got[0].score, want[0].score);
  EXPECT_EQ(StoredProgress(b.path() / "data"), 2);
}

}  // namespace
}  // namespace e2e
