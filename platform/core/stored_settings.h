#pragma once
/// Stored settings: integers, floats and strings by key, durable at once.
///
/// Backed by SQLite in `<data dir>/settings.db`; every write is its own committed transaction with full sync, so a
/// process killed at any moment leaves the last completed write on disk. A damaged or unreadable file is moved aside
/// (`settings.db.damaged-<unix time>`), logged once, and the store starts empty (every read gives its default). Keys and
/// values go in through bound parameters only.
#include <filesystem>
#include <map>
#include <string>
#include <variant>

struct sqlite3;

namespace sm {

class StoredSettings {
 public:
  /// Opens (creating when needed) the store in `dataDir`; an empty path keeps everything in memory.
  explicit StoredSettings(const std::filesystem::path& dataDir);
  ~StoredSettings();
  StoredSettings(const StoredSettings&) = delete;
  StoredSettings& operator=(const StoredSettings&) = delete;

  [[nodiscard]] int GetInt(const std::string& key, int def = 0) const;
  [[nodiscard]] float GetFloat(const std::string& key, float def = 0) const;
  [[nodiscard]] std::string GetString(const std::string& key, const std::string& def = "") const;
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);
  [[nodiscard]] bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();

  /// The file in use (empty when in memory).
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  /// True when the file could not be used and the store runs on defaults in memory.
  [[nodiscard]] bool degraded() const { return db_ == nullptr; }

  /// The default data dir: $XDG_DATA_HOME/softmerge, else ~/.local/share/softmerge.
  [[nodiscard]] static std::filesystem::path DefaultDataDir();

 private:
  using Value = std::variant<int, float, std::string>;
  bool Open();
  bool Load();
  void Write(const std::string& key, const Value& v);
  void Close();

  std::filesystem::path path_;
  sqlite3* db_ = nullptr;
  std::map<std::string, Value, std::less<>> values_;
  bool writeFailedLogged_ = false;
};

/// Static access to the current world's stored settings.
class Prefs {
 public:
  [[nodiscard]] static int GetInt(const std::string& key, int def = 0);
  static void SetInt(const std::string& key, int value);
  [[nodiscard]] static float GetFloat(const std::string& key, float def = 0);
  static void SetFloat(const std::string& key, float value);
  [[nodiscard]] static std::string GetString(const std::string& key, const std::string& def = "");
  static void SetString(const std::string& key, const std::string& value);
  [[nodiscard]] static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
};

}  // namespace sm
