/*
 * Checks that stored values outlive the object, the process and a damaged file. Each test works in
 * its own temporary directory and reopens the store there to see what really reached the disk. The
 * last one goes through Prefs, which uses the current World's data directory.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "platform/core/log.h"
#include "platform/core/stored_settings.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

TEST(StoredSettings, ValuesPersistAcrossReopenWithDefaults) {
  test::TempDir dir;
  {
    StoredSettings s(dir.path());
    EXPECT_EQ(s.GetInt("LevelProgress", 1), 1);
    s.SetInt("LevelProgress", 7);
    s.SetFloat("volume", 0.25f);
    // Quotes and SQL in a value must come back unchanged, as plain text.
    s.SetString("name", "Robert'); DROP TABLE settings;--");
  }
  StoredSettings s(dir.path());
  EXPECT_EQ(s.GetInt("LevelProgress", 1), 7);
  EXPECT_FLOAT_EQ(s.GetFloat("volume"), 0.25f);
  EXPECT_EQ(s.GetString("name"), "Robert'); DROP TABLE settings;--");
  EXPECT_EQ(s.GetInt("name", 3), 3) << "a value of another kind reads as the default";
  s.DeleteKey("volume");
  EXPECT_FALSE(s.HasKey("volume"));
}

// The child writes rising numbers without end and sends one byte after the 20th. Whatever write
// the kill interrupts, the reopened store must hold 20 or more.
TEST(StoredSettings, SurvivesSigkillInTheMiddleOfABurstOfWrites) {
  test::TempDir dir;
  int pipefd[2];
  ASSERT_EQ(pipe(pipefd), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipefd[0]);
    StoredSettings s(dir.path());
    for (int i = 1;; ++i) {
      s.SetInt("LevelProgress", i);
      if (i == 20) (void)!write(pipefd[1], "x", 1);  // enough committed writes: the parent may kill us
    }
  }
  // With the parent's copy of the write end closed, read returns 0 if the child dies early instead
  // of blocking forever.
  close(pipefd[1]);
  char c;
  ASSERT_EQ(read(pipefd[0], &c, 1), 1);
  // Lets the child go on writing, so that the kill lands inside the burst.
  usleep(20000);
  kill(child, SIGKILL);
  int status = 0;
  // Reaps the child, so it is gone before the store is opened again.
  waitpid(child, &status, 0);
  close(pipefd[0]);
  LogCapture log;
  StoredSettings s(dir.path());
  EXPECT_FALSE(s.degraded());
  EXPECT_GE(s.GetInt("LevelProgress", 0), 20);
  EXPECT_EQ(log.Count("unreadable"), 0);
}

TEST(StoredSettings, DamagedFileIsMovedAsideAndDefaultsApply) {
  test::TempDir dir;
  {
    std::ofstream f(dir.path() / "settings.db", std::ios::binary);
    f << "this is not a database, just garbage bytes........................................";
  }
  LogCapture log;
  StoredSettings s(dir.path());
  EXPECT_EQ(s.GetInt("LevelProgress", 1), 1);
  EXPECT_EQ(log.Count("unreadable"), 1);
  int aside = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path()))
    if (e.path().filename().string().rfind("settings.db.damaged-", 0) == 0) ++aside;
  // The damaged file is renamed, not deleted, and a fresh store takes its place.
  EXPECT_EQ(aside, 1);
  s.SetInt("LevelProgress", 4);  // the fresh store works
  StoredSettings again(dir.path());
  EXPECT_EQ(again.GetInt("LevelProgress", 1), 4);
}

TEST(StoredSettings, PrefsReadTheCurrentWorld) {
  test::TempDir dir;
  {
    WorldSettings ws;
    ws.dataDir = dir.path();
    World w(ws);
    Prefs::SetInt("Level Idx Pref", 3);
  }
  // The first World has been destroyed by now, so the 3 can come only from the shared directory.
  WorldSettings ws;
  ws.dataDir = dir.path();
  World w(ws);
  EXPECT_EQ(Prefs::GetInt("Level Idx Pref", 0), 3);
  EXPECT_EQ(w.dataDir(), dir.path());
}

}  // namespace
}  // namespace sm
