// The part of the stored settings that every backend shares: values served from memory, writes queued as pending
// keys and handed to the backend's TryFlush at once, retried by Tick, and the static Prefs access. The backends
// (stored_settings.cpp on SQLite, stored_settings_web.cpp on the browser's storage) open, flush and close.
#include <climits>

#include "platform/core/stored_settings.h"
#include "platform/core/world.h"

namespace sm {

namespace fs = std::filesystem;

// Memory changes before the flush, so the getters return the new value even when the backend
// cannot save it. The key then stays in pending_; as that is a set, repeated writes to one key
// leave a single entry.
void StoredSettings::Write(const std::string& key, Value v) {
  values_[key] = std::move(v);
  pending_.insert(key);
  TryFlush(WRITE_WAIT_MS);
}

bool StoredSettings::Flush(int waitMs) { return TryFlush(waitMs); }

void StoredSettings::Tick(double realSeconds) {
  // With the last retry at 10.0, a call at 10.9 returns and one at 11.0 tries again. Flushes
  // started by writes do not move lastRetry_.
  if (!pending() || !writable_ || realSeconds - lastRetry_ < RETRY_SECONDS) return;
  // Stamped before the attempt, so a failed retry also waits out the full interval.
  lastRetry_ = realSeconds;
  TryFlush(0);
}

std::optional<int64_t> StoredSettings::DiskInt(const std::string& key) const {
  auto it = disk_.find(key);
  if (it == disk_.end()) return std::nullopt;
  // A float or string on disk gives nullopt, just like a missing key.
  if (auto* i = std::get_if<int64_t>(&it->second)) return *i;
  return std::nullopt;
}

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
  // The range is tested at 64 bits, before the narrowing cast: 3000000000 gives 2147483647 instead
  // of a wrapped number.
  return *i > INT_MAX ? INT_MAX : *i < INT_MIN ? INT_MIN : int(*i);
}
float StoredSettings::GetFloat(const std::string& key, float def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  // Kinds are never converted: a key last written by SetInt yields `def` here.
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
  // A pending key with no entry in values_ stands for a deletion, so the key is queued even after
  // its value is gone.
  pending_.insert(key);
  TryFlush(WRITE_WAIT_MS);
}

void StoredSettings::DeleteAll() {
  values_.clear();
  // The clear supersedes earlier changes to single keys. Keys written afterwards are queued again,
  // and a flush has to apply them after the clear or they would be lost.
  pending_.clear();
  clearPending_ = true;
  TryFlush(WRITE_WAIT_MS);
}

namespace {
StoredSettings& S() {
  // Built on the first call with an empty path, so it lives in memory only. Values set while no
  // world is current stay here and do not move into a world's store.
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
