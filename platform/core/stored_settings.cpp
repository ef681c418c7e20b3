#include "platform/core/stored_settings.h"

#include <sqlite3.h>

#include <cstdlib>
#include <ctime>
#include <system_error>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace sm {

namespace fs = std::filesystem;

fs::path StoredSettings::DefaultDataDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return fs::path(x) / "softmerge";
  if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h) / ".local" / "share" / "softmerge";
  return fs::path(".") / "softmerge-data";
}

StoredSettings::StoredSettings(const fs::path& dataDir) {
  if (dataDir.empty()) return;  // in memory
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  path_ = dataDir / "settings.db";
  if (Open() && Load()) return;
  // Damaged or unreadable: keep the file for inspection and start afresh on defaults.
  Close();
  values_.clear();
  if (fs::exists(path_, ec)) {
    fs::path aside = path_;
    aside += ".damaged-" + std::to_string(long(std::time(nullptr)));
    fs::rename(path_, aside, ec);
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
      fs::path side = path_;
      side += suffix;
      fs::remove(side, ec);
    }
    LogError("settings", Str("stored settings at ", path_.string(), " were unreadable; moved to ", aside.string(),
                             " and continuing with defaults"));
  }
  if (!(Open() && Load())) {
    LogError("settings", Str("cannot use ", path_.string(), "; settings live in memory for this run"));
    Close();
    values_.clear();
  }
}

StoredSettings::~StoredSettings() { Close(); }

void StoredSettings::Close() {
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

bool StoredSettings::Open() {
  if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
    return false;
  sqlite3_busy_timeout(db_, 2000);
  const char* setup =
      "PRAGMA journal_mode=WAL;"
      "PRAGMA synchronous=FULL;"
      "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;";
  if (sqlite3_exec(db_, setup, nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  sqlite3_stmt* check = nullptr;
  if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) return false;
  bool ok = sqlite3_step(check) == SQLITE_ROW &&
            std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
  sqlite3_finalize(check);
  return ok;
}

bool StoredSettings::Load() {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM settings", -1, &st, nullptr) != SQLITE_OK) return false;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    std::string key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    switch (sqlite3_column_int(st, 1)) {
      case 0: values_[key] = int(sqlite3_column_int64(st, 2)); break;
      case 1: values_[key] = float(sqlite3_column_double(st, 2)); break;
      default: {
        const unsigned char* t = sqlite3_column_text(st, 2);
        values_[key] = std::string(t ? reinterpret_cast<const char*>(t) : "");
      }
    }
  }
  sqlite3_finalize(st);
  return rc == SQLITE_DONE;
}

void StoredSettings::Write(const std::string& key, const Value& v) {
  values_[key] = v;
  if (!db_) return;
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO settings(key, kind, value) VALUES(?1, ?2, ?3)", -1, &st,
                              nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_bind_text(st, 1, key.c_str(), int(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 2, int(v.index()));
    if (auto* i = std::get_if<int>(&v)) sqlite3_bind_int64(st, 3, *i);
    else if (auto* f = std::get_if<float>(&v)) sqlite3_bind_double(st, 3, *f);
    else {
      const auto& s = std::get<std::string>(v);
      sqlite3_bind_text(st, 3, s.c_str(), int(s.size()), SQLITE_TRANSIENT);
    }
    rc = sqlite3_step(st);  // autocommit: one durable transaction per write
    sqlite3_finalize(st);
  }
  if (rc != SQLITE_DONE && rc != SQLITE_OK && !writeFailedLogged_) {
    writeFailedLogged_ = true;
    LogError("settings", Str("writing '", key, "' to ", path_.string(), " failed: ", sqlite3_errmsg(db_)));
  }
}

int StoredSettings::GetInt(const std::string& key, int def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  return def;
}
float StoredSettings::GetFloat(const std::string& key, float def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  return def;
}
std::string StoredSettings::GetString(const std::string& key, const std::string& def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return def;
}
void StoredSettings::SetInt(const std::string& key, int value) { Write(key, value); }
void StoredSettings::SetFloat(const std::string& key, float value) { Write(key, value); }
void StoredSettings::SetString(const std::string& key, const std::string& value) { Write(key, value); }
bool StoredSettings::HasKey(const std::string& key) const { return values_.count(key) > 0; }

void StoredSettings::DeleteKey(const std::string& key) {
  values_.erase(key);
  if (!db_) return;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, "DELETE FROM settings WHERE key = ?1", -1, &st, nullptr) != SQLITE_OK) return;
  sqlite3_bind_text(st, 1, key.c_str(), int(key.size()), SQLITE_TRANSIENT);
  sqlite3_step(st);
  sqlite3_finalize(st);
}

void StoredSettings::DeleteAll() {
  values_.clear();
  if (db_) sqlite3_exec(db_, "DELETE FROM settings", nullptr, nullptr, nullptr);
}

namespace {
StoredSettings& S() {
  static StoredSettings fallback{fs::path{}};
  World* w = World::Current();
  return w ? w->storedSettings() : fallback;
}
}  // namespace

int Prefs::GetInt(const std::string& key, int def) { return S().GetInt(key, def); }
void Prefs::SetInt(const std::string& key, int value) { S().SetInt(key, value); }
float Prefs::GetFloat(const std::string& key, float def) { return S().GetFloat(key, def); }
void Prefs::SetFloat(const std::string& key, float value) { S().SetFloat(key, value); }
std::string Prefs::GetString(const std::string& key, const std::string& def) { return S().GetString(key, def); }
void Prefs::SetString(const std::string& key, const std::string& value) { S().SetString(key, value); }
bool Prefs::HasKey(const std::string& key) { return S().HasKey(key); }
void Prefs::DeleteKey(const std::string& key) { S().DeleteKey(key); }

}  // namespace sm
