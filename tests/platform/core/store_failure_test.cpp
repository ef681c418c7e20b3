// The store under the machine's ordinary troubles (a full disk, a read-only folder, another process's lock) and under
// real damage (every truncation of a small file): progress is either kept or set aside, never silently reset.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/core/log.h"
#include "platform/core/stored_settings.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> AsideFiles(const fs::path& dir) {
  std::vector<fs::path> out;
  for (auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind("settings.db.damaged-", 0) == 0 &&
        e.path().filename().string().find("-wal") == std::string::npos &&
        e.path().filename().string().find("-shm") == std::string::npos)
      out.push_back(e.path());
  return out;
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& p, std::string_view bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

// A small tmpfs of its own (root only): the one real way to make a disk full or a folder read-only for a test run
// as root, where permissions do not stop writes.
class SmallMount {
 public:
  explicit SmallMount(size_t kib) {
    if (geteuid() != 0) {
      why_ = "needs root to mount a small tmpfs";
      return;
    }
    std::string opts = "size=" + std::to_string(kib) + "k,mode=0755";
    if (mount("tmpfs", dir_.path().c_str(), "tmpfs", 0, opts.c_str()) != 0) {
      why_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~SmallMount() {
    if (mounted_) umount2(dir_.path().c_str(), MNT_DETACH);
  }
  [[nodiscard]] bool ok() const { return mounted_; }
  [[nodiscard]] const std::string& why() const { return why_; }
  [[nodiscard]] const fs::path& path() const { return dir_.path(); }
  bool SetReadOnly(bool ro) {
    return mount("tmpfs", dir_.path().c_str(), "tmpfs", MS_REMOUNT | (ro ? MS_RDONLY : 0), nullptr) == 0;
  }
  // Fills every free byte; returns the filler so the test can free the space again.
  fs::path Fill() {
    fs::path filler = dir_.path() / "filler";
    std::ofstream out(filler, std::ios::binary);
    std::string block(4096, 'x');
    while (out.write(block.data(), std::streamsize(block.size())) && out.flush()) {
    }
    // The last partial block may still fit byte by byte.
    out.clear();
    while (out.put('x') && out.flush()) {
    }
    return filler;
  }

 private:
  test::TempDir dir_;
  bool mounted_ = false;
  std::string why_;
};

TEST(StoreDamage, EveryTruncationOfASmallStoreKeepsTheValuesOrSetsTheFileAside) {
  test::TempDir src;
  {
    StoredSettings s(src.path());
    s.SetInt("LevelProgress", 6);
    s.SetInt("Level Idx Pref", 2);
    s.SetString("name", std::string(300, 'n'));
  }
  ASSERT_FALSE(fs::exists(src.path() / "settings.db-wal")) << "a clean close leaves the file alone";
  const std::string whole = ReadAll(src.path() / "settings.db");
  ASSERT_GE(whole.size(), 4096u);
  // Thousands of opens: on a tmpfs when one can be had, where the syncs cost nothing.
  SmallMount fast(65536);
  test::TempDir plain;
  const fs::path dir = (fast.ok() ? fast.path() : plain.path()) / "store";
  int setAside = 0;
  for (size_t len = 0; len < whole.size(); ++len) {
    SCOPED_TRACE("truncated to " + std::to_string(len) + " of " + std::to_string(whole.size()) + " bytes");
    fs::remove_all(dir);
    fs::create_directories(dir);
    WriteAll(dir / "settings.db", std::string_view(whole).substr(0, len));
    LogCapture log;
    StoredSettings s(dir);
    auto aside = AsideFiles(dir);
    if (s.GetInt("LevelProgress", 1) == 6) {
      EXPECT_TRUE(aside.empty());
      EXPECT_EQ(s.GetInt("Level Idx Pref"), 2);
      continue;
    }
    // Not read back: the file must be kept aside byte for byte, said once, and the store start clean.
    ++setAside;
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadAll(aside[0]), whole.substr(0, len));
    EXPECT_EQ(log.Count("moved to"), 1);
    EXPECT_FALSE(s.HasKey("LevelProgress"));
    EXPECT_FALSE(s.HasKey("Level Idx Pref"));
    EXPECT_FALSE(s.degraded());
  }
  EXPECT_GT(setAside, 0);
}

TEST(StoreDamage, AFileThatCannotBeSetAsideIsLeftAloneAndNotReportedMoved) {
  SmallMount m(256);
  if (!m.ok()) GTEST_SKIP() << m.why();
  WriteAll(m.path() / "settings.db", "garbage, not a database ..............................................");
  ASSERT_TRUE(m.SetReadOnly(true));
  LogCapture log;
  {
    StoredSettings s(m.path());
    EXPECT_EQ(log.Count("moved"), 0);
    EXPECT_EQ(log.Count("could not be set aside"), 1);
    EXPECT_TRUE(s.degraded());
    s.SetInt("LevelProgress", 3);  // plays on in memory
    EXPECT_EQ(s.GetInt("LevelProgress"), 3);
  }
  EXPECT_TRUE(AsideFiles(m.path()).empty());
  EXPECT_EQ(ReadAll(m.path() / "settings.db").substr(0, 7), "garbage");
  ASSERT_TRUE(m.SetReadOnly(false));
}

// A full disk and a read-only folder are ordinary failures: the stored values are read and played on, writes are
// said once to fail, and once the trouble is gone the next change writes everything this run changed.
TEST(StoreTrouble, FullDiskAndReadOnlyFolderKeepTheStoredValuesAndWriteEverythingLater) {
  for (bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "read-only folder" : "full disk");
    SmallMount m(256);
    if (!m.ok()) GTEST_SKIP() << m.why();
    {
      StoredSettings s(m.path());
      s.SetInt("LevelProgress", 5);
      s.SetFloat("volume", 0.5f);
    }
    fs::path filler;
    if (readOnly) ASSERT_TRUE(m.SetReadOnly(true));
    else filler = m.Fill();
    {
      LogCapture log;
      StoredSettings s(m.path());
      EXPECT_EQ(s.GetInt("LevelProgress", 1), 5) << "the stored values are played on";
      EXPECT_FLOAT_EQ(s.GetFloat("volume"), 0.5f);
      EXPECT_EQ(log.Count("moved"), 0);
      EXPECT_TRUE(AsideFiles(m.path()).empty());
      s.SetInt("LevelProgress", 6);
      s.SetInt("Level Idx Pref", 1);
      EXPECT_EQ(log.Count("cannot be saved right now"), 1) << "said once, not per write";
      EXPECT_TRUE(s.pending());
      EXPECT_EQ(s.DiskInt("LevelProgress"), 5) << "what is on disk, not what was asked";
      EXPECT_EQ(s.GetInt("LevelProgress"), 6);

      if (readOnly) ASSERT_TRUE(m.SetReadOnly(false));
      else fs::remove(filler);
      s.SetFloat("volume", 0.25f);  // the next change carries the earlier ones
      EXPECT_FALSE(s.pending());
      EXPECT_EQ(log.Count("saved again"), 1);
      EXPECT_EQ(s.DiskInt("LevelProgress"), 6);
    }
    StoredSettings again(m.path());
    EXPECT_EQ(again.GetInt("LevelProgress"), 6);
    EXPECT_EQ(again.GetInt("Level Idx Pref"), 1);
    EXPECT_FLOAT_EQ(again.GetFloat("volume"), 0.25f);
  }
}

TEST(StoreTrouble, AFullDiskOnTheFirstRunLeavesNoEmptyFileBehind) {
  SmallMount m(64);
  if (!m.ok()) GTEST_SKIP() << m.why();
  fs::path filler = m.Fill();
  {
    LogCapture log;
    StoredSettings s(m.path());
    s.SetInt("LevelProgress", 2);
    EXPECT_EQ(log.Count("cannot be saved right now"), 1);
    EXPECT_EQ(s.GetInt("LevelProgress"), 2);
  }
  EXPECT_FALSE(fs::exists(m.path() / "settings.db") && fs::file_size(m.path() / "settings.db") == 0)
      << "an empty file would read as a truncated store next time";
  fs::remove(filler);
  LogCapture log;
  StoredSettings s(m.path());
  EXPECT_EQ(log.Count("moved"), 0);
  s.SetInt("LevelProgress", 2);
  EXPECT_EQ(StoredSettings(m.path()).GetInt("LevelProgress"), 2);
}

// Another process holds the write lock (a second copy of the game, a backup tool). Reading goes on; a write gives
// up within a few milliseconds instead of stalling the frame, and the retry between frames saves it once the lock
// is gone.
TEST(StoreTrouble, ALockHeldByAnotherProcessNeverStallsAWrite) {
  test::TempDir dir;
  {
    StoredSettings s(dir.path());
    s.SetInt("LevelProgress", 5);
  }
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    sqlite3* db = nullptr;
    sqlite3_open((dir.path() / "settings.db").c_str(), &db);
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE; UPDATE settings SET value = 99 WHERE key = 'x';", nullptr, nullptr,
                          nullptr);
    (void)!write(ready[1], rc == SQLITE_OK ? "y" : "n", 1);
    for (;;) pause();
  }
  close(ready[1]);
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  close(ready[0]);
  ASSERT_EQ(c, 'y') << "the child could not take the lock";
  {
    LogCapture log;
    StoredSettings s(dir.path());
    EXPECT_EQ(s.GetInt("LevelProgress", 1), 5);
    EXPECT_EQ(log.Count("moved"), 0);
    auto t0 = std::chrono::steady_clock::now();
    s.SetInt("LevelProgress", 6);
    s.SetInt("LevelProgress", 7);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_LT(ms, 60.0) << "two writes against a held lock";
    EXPECT_TRUE(s.pending());
    EXPECT_EQ(log.Count("cannot be saved right now"), 1);
    EXPECT_EQ(s.DiskInt("LevelProgress"), 5);

    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    s.Tick(1.0);  // the between-frames retry, without a further change
    EXPECT_FALSE(s.pending());
    EXPECT_EQ(s.DiskInt("LevelProgress"), 7);
  }
  EXPECT_EQ(StoredSettings(dir.path()).GetInt("LevelProgress"), 7);
}

// A process that locks the file even against readers: nothing can be read, so this run must not write over it.
TEST(StoreTrouble, AFileLockedAgainstReadingIsLeftAsItIs) {
  test::TempDir dir;
  {
    StoredSettings s(dir.path());
    s.SetInt("LevelProgress", 5);
  }
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    sqlite3* db = nullptr;
    sqlite3_open((dir.path() / "settings.db").c_str(), &db);
    int rc = sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT * FROM settings;", nullptr,
                          nullptr, nullptr);
    (void)!write(ready[1], rc == SQLITE_OK ? "y" : "n", 1);
    for (;;) pause();
  }
  close(ready[1]);
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  close(ready[0]);
  ASSERT_EQ(c, 'y');
  {
    LogCapture log;
    StoredSettings s(dir.path());
    EXPECT_EQ(log.Count("moved"), 0);
    EXPECT_EQ(log.Count("left as it is"), 1);
    s.SetInt("LevelProgress", 2);
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  EXPECT_TRUE(AsideFiles(dir.path()).empty());
  EXPECT_EQ(StoredSettings(dir.path()).GetInt("LevelProgress", 1), 5);
}

TEST(StoreValues, IntegersAreReadAtFullWidthAndSaturateToInt) {
  test::TempDir dir;
  {
    StoredSettings s(dir.path());
    s.SetInt("big", int64_t(1) << 40);
    s.SetInt("low", -(int64_t(1) << 40));
  }
  StoredSettings s(dir.path());
  EXPECT_EQ(s.GetInt64("big"), int64_t(1) << 40);
  EXPECT_EQ(s.GetInt("big"), INT_MAX);
  EXPECT_EQ(s.GetInt("low"), INT_MIN);
}

}  // namespace
}  // namespace sm
