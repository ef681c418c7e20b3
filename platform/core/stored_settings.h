#pragma once
/// Stored settings: integers, floats and strings by key, written through at once.
///
/// Backed by SQLite in `<data dir>/settings.db`; every write is a committed transaction with full sync, so a process
/// killed at any moment leaves the last completed write on disk. Values live in memory too, so reads never touch the
/// disk and never fail.
///
/// Only real damage sets a file aside: SQLite calling it corrupt or not a database, a failed quick check, or a file
/// whose length is not its page size times its page count (a truncated copy). Such a file is renamed to
/// `settings.db.damaged-<unix time>` (its -wal/-shm beside it), logged once, and the store starts on defaults. Every
/// other failure (disk full, a lock held by another process, a read-only folder) keeps the stored values: they are
/// read (read-only when need be), the game plays on with them, and writes that could not be made stay pending and
/// are tried again with the next write, about once a second, and when the store closes; one plain line says that
/// progress cannot be saved right now, and one more when it is saved again.
///
/// No write waits long for a lock: on the game thread a write gives up after WRITE_WAIT_MS and stays pending.
/// Keys and values go in through bound parameters only.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>

struct sqlite3;

namespace sm {

class StoredSettings {
 public:
  /// Longest a write on the game thread waits for another process's lock (milliseconds).
  static constexpr int WRITE_WAIT_MS = 3;
  /// How long opening (before the first frame) and closing wait for a lock (milliseconds).
  static constexpr int OPEN_WAIT_MS = 500;
  /// Real seconds between background retries of pending writes (see Tick).
  static constexpr double RETRY_SECONDS = 1.0;

  /// Opens (creating when needed) the store in `dataDir`; an empty path keeps everything in memory.
  explicit StoredSettings(const std::filesystem::path& dataDir);
  /// Tries once more (waiting up to OPEN_WAIT_MS) to write what is pending, then closes.
  ~StoredSettings();
  StoredSettings(const StoredSettings&) = delete;
  StoredSettings& operator=(const StoredSettings&) = delete;

  /// The stored integer saturated to int's range; `def` when absent or of another kind.
  [[nodiscard]] int GetInt(const std::string& key, int def = 0) const;
  /// The stored integer at full width; `def` when absent or of another kind.
  [[nodiscard]] int64_t GetInt64(const std::string& key, int64_t def = 0) const;
  [[nodiscard]] float GetFloat(const std::string& key, float def = 0) const;
  [[nodiscard]] std::string GetString(const std::string& key, const std::string& def = "") const;
  void SetInt(const std::string& key, int64_t value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);
  [[nodiscard]] bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();

  /// Writes what is pending, waiting up to `waitMs` for a lock; true when nothing is left pending.
  bool Flush(int waitMs);
  /// Retries pending writes without waiting, at most once per RETRY_SECONDS of `realSeconds` (the world calls it
  /// once per frame).
  void Tick(double realSeconds);

  /// The integer as last confirmed on disk (nullopt when absent there, or when the store is in memory).
  [[nodiscard]] std::optional<int64_t> DiskInt(const std::string& key) const;
  /// True while some write has not reached the disk.
  [[nodiscard]] bool pending() const { return !pending_.empty() || clearPending_; }

  /// The file in use (empty when in memory).
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  /// True when nothing of this run can reach a file (in memory by choice, or the file could not be used at all).
  [[nodiscard]] bool degraded() const { return !writable_; }

  /// The default data dir: $XDG_DATA_HOME/softmerge, else ~/.local/share/softmerge.
  [[nodiscard]] static std::filesystem::path DefaultDataDir();

 private:
  using Value = std::variant<int64_t, float, std::string>;
  enum class OpenResult { Ok, Damaged, Failed };
  OpenResult OpenWritable(std::string& why, int waitMs);
  OpenResult CheckFileLength(std::string& why) const;
  bool LoadAll(sqlite3* db, std::map<std::string, Value, std::less<>>& into, std::string& why) const;
  bool LoadReadOnly(std::string& why);
  void SetAside(const std::string& why);
  void Write(const std::string& key, Value v);
  bool TryFlush(int waitMs);
  void Close();

  std::filesystem::path path_;
  sqlite3* db_ = nullptr;
  bool writable_ = false;  // the file is ours to write (now or after a retry)
  std::map<std::string, Value, std::less<>> values_;
  std::map<std::string, Value, std::less<>> disk_;  // as last confirmed on disk
  std::set<std::string, std::less<>> pending_;      // keys whose value (or absence) is not on disk yet
  bool clearPending_ = false;                       // a DeleteAll not on disk yet
  bool cannotSaveSaid_ = false;
  double lastRetry_ = 0;
};

/// Static access to the current world's stored settings.
class Prefs {
 public:
  [[nodiscard]] static int GetInt(const std::string& key, int def = 0);
  [[nodiscard]] static int64_t GetInt64(const std::string& key, int64_t def = 0);
  static void SetInt(const std::string& key, int64_t value);
  [[nodiscard]] static float GetFloat(const std::string& key, float def = 0);
  static void SetFloat(const std::string& key, float value);
  [[nodiscard]] static std::string GetString(const std::string& key, const std::string& def = "");
  static void SetString(const std::string& key, const std::string& value);
  [[nodiscard]] static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
};

}  // namespace sm
