/*
 * Keeps key-value settings in memory and mirrors them to an SQLite file. Reads come from values_;
 * a change goes there first, its key joins pending_, and TryFlush commits the batch, so a failed
 * save keeps the change in memory for a later try. disk_ holds what the file was last known to
 * contain. Construction tells apart a writable file, a damaged one to be moved aside, and one that
 * cannot be written for now. Prefs forwards to the current world's store, or to an in-memory one
 * when there is no world.
 */
#include "platform/core/stored_settings.h"

#include <sqlite3.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <system_error>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace sm {

namespace fs = std::filesystem;

namespace {

bool IsDamage(int rc) {
  // SQLite's extended codes carry the primary code in the low byte: 267 & 0xff is 11,
  // SQLITE_CORRUPT.
  int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

fs::path WithSuffix(const fs::path& p, const std::string& suffix) {
  fs::path out = p;
  // Appends to the whole name instead of replacing the extension: settings.db becomes
  // settings.db-wal, the name SQLite itself uses.
  out += suffix;
  return out;
}

bool NonEmpty(const fs::path& p) {
  std::error_code ec;
  auto n = fs::file_size(p, ec);
  return !ec && n > 0;
}

// Reads n bytes, at most 4, as a big-endian number, the byte order of SQLite's header: 0x10 0x00
// gives 4096.
uint32_t Be(const unsigned char* p, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = v << 8 | p[i];
  return v;
}

// An immutable open reads a file in a folder where SQLite cannot make its -shm (a read-only mount).
std::string ImmutableUri(const fs::path& p) {
  std::string uri = "file:";
  for (unsigned char c : p.string()) {
    if (std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == '~') {
      uri += char(c);
    } else {
      // Room for a percent sign, two hex digits and the terminator; a space becomes %20. An
      // unescaped ? or # would end the path inside the URI.
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      uri += buf;
    }
  }
  return uri + "?immutable=1";
}

}  // namespace

// A variable that is set but empty counts as unset, so the path never starts from an empty base.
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
  const bool existed = fs::exists(path_, ec);
  std::string why;
  // This runs before SQLite touches the file, because SQLite would take a zero-byte file for a new
  // database and the loss would pass unnoticed.
  OpenResult r = CheckFileLength(why);
  if (r == OpenResult::Ok) r = OpenWritable(why, OPEN_WAIT_MS);
  if (r == OpenResult::Ok) {
    // Set only after the open: OpenWritable fills values_ from the file only while writable_ is
    // false.
    writable_ = true;
    return;
  }
  Close();
  if (r == OpenResult::Damaged) {
    values_.clear();
    disk_.clear();
    SetAside(why);
    // SetAside leaves writable_ true only when the damaged file was moved away. Otherwise opening
    // again would write into the file that was to be kept.
    if (!writable_) return;
    if (OpenWritable(why, OPEN_WAIT_MS) == OpenResult::Ok) return;
    Close();
    LogWarning("settings", Str("progress cannot be saved right now: ", path_.string(), ": ", why,
                               "; saving is tried again with every change"));
    cannotSaveSaid_ = true;
    return;
  }
  // An ordinary failure: the file is sound but cannot be written now.
  std::string readWhy;
  if (existed && !LoadReadOnly(readWhy)) {
    // Neither damaged nor readable (another process keeps it locked): this run must not overwrite what it could not
    // read, so it plays on defaults and leaves the file alone.
    LogWarning("settings", Str("cannot read ", path_.string(), " (", readWhy,
                               "); it is left as it is, and this run's progress is not saved"));
    values_.clear();
    disk_.clear();
    return;
  }
  // With db_ closed, writable_ means that saving may be tried, not that the file is open. TryFlush
  // sees the null db_ and reopens.
  writable_ = true;
  LogWarning("settings", Str("progress cannot be saved right now: ", path_.string(), ": ", why,
                             existed ? "; playing on with the stored values" : "",
                             "; saving is tried again with every change"));
  cannotSaveSaid_ = true;
}

StoredSettings::~StoredSettings() {
  // The last chance to save uses the longer opening wait instead of the one for ordinary writes,
  // since no later change will trigger another try.
  if (pending() && writable_ && !TryFlush(OPEN_WAIT_MS))
    LogError("settings", Str("the last changes could not be saved; ", path_.string(), " keeps the values before them"));
  Close();
}

void StoredSettings::Close() {
  if (db_) sqlite3_close(db_);
  // A null db_ is the sign for TryFlush to reopen. Statements must be finalized before this point,
  // as sqlite3_close refuses a connection that still has some.
  db_ = nullptr;
}

// Compares the file's length with the page count in its own header to catch a truncated copy. Ok
// here means only that no damage was proved; the open that follows has the final say.
StoredSettings::OpenResult StoredSettings::CheckFileLength(std::string& why) const {
  std::error_code ec;
  auto size = fs::file_size(path_, ec);
  if (ec) return OpenResult::Ok;  // absent (made fresh) or unreadable (SQLite gives the reason)
  // With a journal or log beside it the file may lag its header until SQLite replays them.
  for (const char* side : {"-wal", "-journal"})
    if (NonEmpty(WithSuffix(path_, side))) return OpenResult::Ok;
  if (size < 100) {
    why = "the file is " + std::to_string(size) + " bytes, shorter than a database header";
    return OpenResult::Damaged;
  }
  unsigned char h[100];
  std::ifstream in(path_, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return OpenResult::Ok;
  // Sixteen bytes are compared because the terminating zero of the string is part of the file's
  // signature.
  if (std::memcmp(h, "SQLite format 3", 16) != 0) return OpenResult::Ok;  // SQLite's own answer says why
  uint64_t pageSize = Be(h + 16, 2);
  // The two-byte field cannot hold 65536, so the format stores 1 for it.
  if (pageSize == 1) pageSize = 65536;
  uint32_t changes = Be(h + 24, 4), pages = Be(h + 28, 4), validFor = Be(h + 92, 4);
  if (pages == 0 || validFor != changes) return OpenResult::Ok;  // the count is not authoritative in this header
  // With 4096-byte pages and a count of 5 the file must be 20480 bytes; one of 12288 is reported
  // as damaged.
  if (uint64_t(size) != pageSize * pages) {
    why = "the file is " + std::to_string(size) + " bytes, but its header counts " + std::to_string(pages) +
          " pages of " + std::to_string(pageSize) + " bytes (a truncated or partial copy)";
    return OpenResult::Damaged;
  }
  return OpenResult::Ok;
}

// Opens the file, creates the table if needed, checks it and loads it. Each failure closes the
// connection, so db_ is non-null afterwards only on Ok.
StoredSettings::OpenResult StoredSettings::OpenWritable(std::string& why, int waitMs) {
  Close();
  std::error_code ec;
  const bool existed = fs::exists(path_, ec);
  auto failed = [&](int rc) {
    // The message is copied before Close because it belongs to the connection.
    why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    Close();
    // A file this attempt made and could not fill holds nothing; left behind it would look truncated next time.
    if (!existed && fs::is_regular_file(path_, ec) && fs::file_size(path_, ec) == 0) {
      fs::remove(path_, ec);
      fs::remove(WithSuffix(path_, "-wal"), ec);
      fs::remove(WithSuffix(path_, "-shm"), ec);
    }
    return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Failed;
  };
  int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return failed(rc);
  // SQLite can fall back to a read-only connection although read-write was asked for, and still
  // return SQLITE_OK.
  if (sqlite3_db_readonly(db_, "main") == 1) {
    // Called for its cleanup only; its message and result are replaced by the lines below.
    failed(SQLITE_READONLY);
    why = "the file or its folder is read-only";
    return OpenResult::Failed;
  }
  // Set before the setup statements, which may already have to wait for another process's lock.
  sqlite3_busy_timeout(db_, waitMs);
  const char* setup =
      "PRAGMA journal_mode=WAL;"
      "PRAGMA synchronous=FULL;"
      "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;";
  if ((rc = sqlite3_exec(db_, setup, nullptr, nullptr, nullptr)) != SQLITE_OK) return failed(rc);
  sqlite3_stmt* check = nullptr;
  if ((rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr)) != SQLITE_OK) return failed(rc);
  // A sound database gives the single row "ok"; otherwise the first row describes a problem, and
  // that is all that is read.
  rc = sqlite3_step(check);
  std::string verdict;
  if (rc == SQLITE_ROW) {
    const unsigned char* t = sqlite3_column_text(check, 0);
    verdict = t ? reinterpret_cast<const char*>(t) : "";
  }
  sqlite3_finalize(check);
  if (rc != SQLITE_ROW) return failed(rc);
  if (verdict != "ok") {
    Close();
    why = "the quick check failed: " + verdict.substr(0, 200);
    return OpenResult::Damaged;
  }
  std::map<std::string, Value, std::less<>> loaded;
  if (!LoadAll(db_, loaded, why)) return failed(sqlite3_errcode(db_));
  // A store reopened after a failure keeps this run's values; only the record of the disk is refreshed.
  if (!writable_) values_ = loaded;
  disk_ = std::move(loaded);
  // The opening wait applied to the steps above; later writes start from the ordinary write wait.
  sqlite3_busy_timeout(db_, WRITE_WAIT_MS);
  return OpenResult::Ok;
}

// Reads the whole table into the given map. Callers pass a temporary one and copy it over only on
// success, so a read that breaks off halfway leaves values_ and disk_ as they were.
bool StoredSettings::LoadAll(sqlite3* db, std::map<std::string, Value, std::less<>>& into, std::string& why) const {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, kind, value FROM settings", -1, &st, nullptr) != SQLITE_OK) {
    why = sqlite3_errmsg(db);
    return false;
  }
  into.clear();
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const unsigned char* k = sqlite3_column_text(st, 0);
    if (!k) continue;
    std::string key = reinterpret_cast<const char*>(k);
    // The kind is the variant index that TryFlush stores: 0 for an integer, 1 for a float. Other
    // numbers are read as text.
    switch (sqlite3_column_int(st, 1)) {
      // Full width: a 64-bit value cut to int could read as 0 or negative.
      case 0: into[key] = int64_t(sqlite3_column_int64(st, 2)); break;
      case 1: into[key] = float(sqlite3_column_double(st, 2)); break;
      default: {
        const unsigned char* t = sqlite3_column_text(st, 2);
        into[key] = std::string(t ? reinterpret_cast<const char*>(t) : "");
      }
    }
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) {
    why = sqlite3_errmsg(db);
    return false;
  }
  return true;
}

// Tries an ordinary read-only open, then an immutable one, which ignores locks and logs. It uses
// its own connection and leaves db_ null, so a later flush still opens the file for writing.
bool StoredSettings::LoadReadOnly(std::string& why) {
  bool busy = false;
  for (bool immutable : {false, true}) {
    // Read as immutable only where no one can be writing (SQLite could not make its -shm) and no log holds changes
    // the plain file lacks; a lock held by another process is waited for, never read around.
    if (immutable && (busy || NonEmpty(WithSuffix(path_, "-wal")))) break;
    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_READONLY | (immutable ? SQLITE_OPEN_URI : 0);
    std::string name = immutable ? ImmutableUri(path_) : path_.string();
    bool ok = sqlite3_open_v2(name.c_str(), &db, flags, nullptr) == SQLITE_OK;
    if (ok) {
      sqlite3_busy_timeout(db, OPEN_WAIT_MS);
      std::map<std::string, Value, std::less<>> loaded;
      ok = LoadAll(db, loaded, why);
      // The code must be taken before the connection is closed; a busy or locked result rules out
      // the immutable pass.
      int rc = sqlite3_errcode(db) & 0xff;
      busy = busy || rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
      if (ok) {
        values_ = loaded;
        disk_ = std::move(loaded);
      }
    } else {
      why = db ? sqlite3_errmsg(db) : "cannot be opened";
    }
    // Runs after a failed open too, since SQLite usually hands back a handle even then; closing
    // null does nothing.
    sqlite3_close(db);
    if (ok) return true;
  }
  return false;
}

void StoredSettings::SetAside(const std::string& why) {
  std::error_code ec;
  std::string stamp = ".damaged-" + std::to_string(long(std::time(nullptr)));
  fs::path aside = WithSuffix(path_, stamp);
  // Two files set aside in the same second get different names, such as .damaged-500 and
  // .damaged-500-1, so the rename does not replace an earlier one.
  for (int n = 1; fs::exists(aside, ec); ++n) aside = WithSuffix(path_, stamp + "-" + std::to_string(n));
  fs::rename(path_, aside, ec);
  if (ec) {
    LogError("settings", Str("stored settings at ", path_.string(), " are unreadable (", why,
                             ") and could not be set aside (", ec.message(),
                             "); the file is left as it is and this run's progress is not saved"));
    writable_ = false;
    return;
  }
  // The side files take the new base name plus their suffix, so SQLite still finds a log beside
  // the database it belongs to.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    fs::path side = WithSuffix(path_, suffix);
    if (!fs::exists(side, ec)) continue;
    fs::rename(side, WithSuffix(aside, suffix), ec);
    // A log left beside the fresh file would be replayed into it.
    if (ec) fs::remove(side, ec);
  }
  LogError("settings", Str("stored settings at ", path_.string(), " were unreadable (", why, "); moved to ",
                           aside.string(), " and continuing with defaults"));
  writable_ = true;
}

// Getters see the value at once, whether or not the flush succeeds. Only the key is queued, so
// setting 1, 2 and 3 while the file is locked later writes one row holding 3.
void StoredSettings::Write(const std::string& key, Value v) {
  values_[key] = std::move(v);
  pending_.insert(key);
  TryFlush(WRITE_WAIT_MS);
}

// Writes all pending changes in one transaction, so the file holds either all or none of them. On
// failure pending_ and clearPending_ stay as they are, and the next call repeats the whole batch.
bool StoredSettings::TryFlush(int waitMs) {
  if (!pending()) return true;
  if (!writable_ || path_.empty()) return false;
  std::string why;
  // A reopen inside a frame waits no longer than a write would.
  if (!db_ && OpenWritable(why, waitMs) != OpenResult::Ok) {
    Close();
  } else {
    sqlite3_busy_timeout(db_, waitMs);
    // IMMEDIATE takes the write lock at the start, so another writer is met here and not halfway
    // through the rows.
    bool ok = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    // The clear comes before the rows, so keys set after DeleteAll survive it.
    if (ok && clearPending_) ok = sqlite3_exec(db_, "DELETE FROM settings", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) {
      auto v = values_.find(*it);
      sqlite3_stmt* st = nullptr;
      // A pending key that is missing from values_ was deleted, so its row is removed.
      const char* sql = v == values_.end() ? "DELETE FROM settings WHERE key = ?1"
                                           : "INSERT OR REPLACE INTO settings(key, kind, value) VALUES(?1, ?2, ?3)";
      ok = sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) == SQLITE_OK;
      if (ok) {
        sqlite3_bind_text(st, 1, it->c_str(), int(it->size()), SQLITE_TRANSIENT);
        if (v != values_.end()) {
          const Value& val = v->second;
          sqlite3_bind_int(st, 2, int(val.index()));
          if (auto* i = std::get_if<int64_t>(&val)) sqlite3_bind_int64(st, 3, *i);
          else if (auto* f = std::get_if<float>(&val)) sqlite3_bind_double(st, 3, *f);
          else {
            const auto& s = std::get<std::string>(val);
            sqlite3_bind_text(st, 3, s.c_str(), int(s.size()), SQLITE_TRANSIENT);
          }
        }
        ok = sqlite3_step(st) == SQLITE_DONE;
      }
      // Reached on failure as well, because an open statement would keep the connection from
      // closing; finalizing null does nothing.
      sqlite3_finalize(st);
    }
    if (ok) ok = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
      // Read before the rollback, which would replace the message.
      why = sqlite3_errmsg(db_);
      // Some errors make SQLite roll back by itself, and a failed BEGIN opens no transaction;
      // autocommit is on in both cases and there is nothing to undo.
      if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_busy_timeout(db_, WRITE_WAIT_MS);
    if (ok) {
      // disk_ follows only after the commit, in the same order as the file: first the clear, then
      // each key.
      if (clearPending_) disk_.clear();
      for (const auto& key : pending_) {
        auto v = values_.find(key);
        if (v == values_.end()) disk_.erase(key);
        else disk_[key] = v->second;
      }
      pending_.clear();
      clearPending_ = false;
      if (cannotSaveSaid_) LogInfo("settings", Str("progress is saved again in ", path_.string()));
      cannotSaveSaid_ = false;
      return true;
    }
  }
  // Warns once per run of failures; the flag is reset by the next successful save, which logs that
  // saving works again.
  if (!cannotSaveSaid_) {
    cannotSaveSaid_ = true;
    LogWarning("settings", Str("progress cannot be saved right now: ", path_.string(), ": ", why,
                               "; the game goes on and saves again with the next change"));
  }
  return false;
}

bool StoredSettings::Flush(int waitMs) { return TryFlush(waitMs); }

// Retries at most once per RETRY_SECONDS, with no wait for a lock, so that a file held by another
// process does not stall the caller.
void StoredSettings::Tick(double realSeconds) {
  if (!pending() || !writable_ || realSeconds - lastRetry_ < RETRY_SECONDS) return;
  lastRetry_ = realSeconds;
  TryFlush(0);
}

// Answers from the last known file contents, so it differs from GetInt64 while a change is still
// pending.
std::optional<int64_t> StoredSettings::DiskInt(const std::string& key) const {
  auto it = disk_.find(key);
  if (it == disk_.end()) return std::nullopt;
  if (auto* i = std::get_if<int64_t>(&it->second)) return *i;
  return std::nullopt;
}

// Types are not converted: a value stored as a float or string gives the default here, and the
// other getters follow the same rule.
int64_t StoredSettings::GetInt64(const std::string& key, int64_t def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (auto* i = std::get_if<int64_t>(&it->second)) return *i;
  return def;
}
int StoredSettings::GetInt(const std::string& key, int def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  auto* i = std::get_if<int64_t>(&it->second);
  if (!i) return def;
  // Clamps instead of cutting off bits: a stored 3000000000 reads as 2147483647, not as a negative
  // number.
  return *i > INT_MAX ? INT_MAX : *i < INT_MIN ? INT_MIN : int(*i);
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
void StoredSettings::SetInt(const std::string& key, int64_t value) { Write(key, value); }
void StoredSettings::SetFloat(const std::string& key, float value) { Write(key, value); }
void StoredSettings::SetString(const std::string& key, const std::string& value) { Write(key, value); }
bool StoredSettings::HasKey(const std::string& key) const { return values_.count(key) > 0; }

void StoredSettings::DeleteKey(const std::string& key) {
  values_.erase(key);
  // Queued even when the key was absent from memory; TryFlush finds no value for it and deletes
  // the row.
  pending_.insert(key);
  TryFlush(WRITE_WAIT_MS);
}

void StoredSettings::DeleteAll() {
  values_.clear();
  // Earlier pending keys need no rows of their own, since the clear of the whole table covers
  // them.
  pending_.clear();
  clearPending_ = true;
  TryFlush(WRITE_WAIT_MS);
}

namespace {
// The world is looked up on each call, so a change of current world takes effect at the next
// access. Values set without a world stay in the fallback and are not carried into a world's
// store.
StoredSettings& S() {
  static StoredSettings fallback{fs::path{}};
  World* w = World::Current();
  return w ? w->storedSettings() : fallback;
}
}  // namespace

int Prefs::GetInt(const std::string& key, int def) { return S().GetInt(key, def); }
int64_t Prefs::GetInt64(const std::string& key, int64_t def) { return S().GetInt64(key, def); }
void Prefs::SetInt(const std::string& key, int64_t value) { S().SetInt(key, value); }
float Prefs::GetFloat(const std::string& key, float def) { return S().GetFloat(key, def); }
void Prefs::SetFloat(const std::string& key, float value) { S().SetFloat(key, value); }
std::string Prefs::GetString(const std::string& key, const std::string& def) { return S().GetString(key, def); }
void Prefs::SetString(const std::string& key, const std::string& value) { S().SetString(key, value); }
bool Prefs::HasKey(const std::string& key) { return S().HasKey(key); }
void Prefs::DeleteKey(const std::string& key) { S().DeleteKey(key); }

}  // namespace sm
