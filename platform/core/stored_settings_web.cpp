// Stored settings in the browser: the same interface, keys and defaults as the desktop's SQLite store, kept in the
// page's localStorage, one entry per key ("<namespace>/<key>" -> the value as text, see stored_value_text.h).
//
// localStorage is written synchronously and kept by the browser across reloads, tab closes and restarts, so a write
// is as durable as the page can make it the moment it returns. Values are read once at start-up and served from
// memory. A damaged entry (text that does not decode) is moved aside to "<namespace>.damaged/<key>", logged once,
// and its key reads its default, as a damaged file does on desktop. When the storage refuses a write (full, or
// blocked by the browser's privacy settings) the value stays in memory for this run, and the next write tries again.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/core/log.h"
#include "platform/core/stored_settings.h"
#include "platform/core/stored_value_text.h"
#include "platform/core/world.h"

namespace {

// Every call answers 1 on success and 0 when the browser refused (no storage, quota, privacy mode).
EM_JS(int, sm_storage_set, (const char* key, const char* value), {
  try {
    localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
    return 1;
  } catch (e) {
    return 0;
  }
});

EM_JS(int, sm_storage_remove, (const char* key), {
  try {
    localStorage.removeItem(UTF8ToString(key));
    return 1;
  } catch (e) {
    return 0;
  }
});

// The entries under `prefix` as lines "key value" with both fields %-encoded (encodeURIComponent), so that no
// byte of either is a blank or a line break; NULL when there is no storage. The caller frees the text.
EM_JS(char*, sm_storage_entries, (const char* prefix), {
  var p = UTF8ToString(prefix);
  var lines = [];
  try {
    for (var i = 0; i < localStorage.length; i++) {
      var k = localStorage.key(i);
      if (k !== null && k.indexOf(p) === 0) {
        var v = localStorage.getItem(k);
        lines.push(encodeURIComponent(k.substring(p.length)) + String.fromCharCode(32) +
                   encodeURIComponent(v === null ? String() : v));
      }
    }
  } catch (e) {
    return 0;
  }
  var out = lines.join(String.fromCharCode(10));
  var n = lengthBytesUTF8(out) + 1;
  var mem = _malloc(n);
  stringToUTF8(out, mem, n);
  return mem;
});

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Undoes encodeURIComponent (which leaves only unreserved ASCII and %XX escapes of UTF-8 bytes).
std::string Unescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    int hi = 0, lo = 0;
    if (s[i] == '%' && i + 2 < s.size() && (hi = Hex(s[i + 1])) >= 0 &&
        (lo = Hex(s[i + 2])) >= 0) {
      out += char(hi * 16 + lo);
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

}  // namespace

namespace sm {

namespace fs = std::filesystem;

namespace {

// The namespace of a data dir in the page's storage: "softmerge" for the game's default "/softmerge".
std::string Namespace(const fs::path& dataDir) {
  std::string n = dataDir.generic_string();
  while (!n.empty() && n.front() == '/') n.erase(n.begin());
  while (!n.empty() && n.back() == '/') n.pop_back();
  return n.empty() ? "softmerge" : n;
}

std::string Prefix(const fs::path& path) { return path.generic_string().substr(std::string("localStorage:").size()) + "/"; }

}  // namespace

fs::path StoredSettings::DefaultDataDir() { return fs::path("/softmerge"); }

StoredSettings::StoredSettings(const fs::path& dataDir) {
  if (dataDir.empty()) return;  // in memory
  path_ = fs::path("localStorage:" + Namespace(dataDir));
  const std::string prefix = Prefix(path_);
  char* raw = sm_storage_entries(prefix.c_str());
  if (!raw) {
    LogError("settings", "the browser gives this page no storage; settings live in memory for this run");
    path_.clear();
    return;
  }
  std::string_view all(raw);
  while (!all.empty()) {
    size_t eol = all.find('\n');
    std::string_view line = all.substr(0, eol);
    all = eol == std::string_view::npos ? std::string_view() : all.substr(eol + 1);
    size_t blank = line.find(' ');
    if (blank == std::string_view::npos) continue;
    std::string key = Unescape(line.substr(0, blank)), text = Unescape(line.substr(blank + 1));
    std::optional<StoredValue> value = DecodeStoredValue(text);
    if (value) {
      if (auto* i = std::get_if<int64_t>(&*value))
        values_[key] = int(std::clamp<int64_t>(*i, INT32_MIN, INT32_MAX));
      else if (auto* f = std::get_if<float>(&*value))
        values_[key] = *f;
      else
        values_[key] = std::get<std::string>(*value);
      continue;
    }
    // Kept for inspection under another name; the key itself starts again from its default.
    std::string aside = prefix.substr(0, prefix.size() - 1) + ".damaged/" + key;
    sm_storage_set(aside.c_str(), text.c_str());
    sm_storage_remove((prefix + key).c_str());
    LogError("settings", Str("stored setting '", key, "' in the browser's storage was unreadable; moved to '", aside,
                             "' and continuing with its default"));
  }
  std::free(raw);
}

StoredSettings::~StoredSettings() = default;

void StoredSettings::Write(const std::string& key, const Value& v) {
  values_[key] = v;
  if (path_.empty()) return;
  StoredValue sv = std::visit([](const auto& x) -> StoredValue {
    using T = std::decay_t<decltype(x)>;
    if constexpr (std::is_same_v<T, int>) return int64_t(x);
    else return x;
  }, v);
  std::string text = EncodeStoredValue(sv);
  if (sm_storage_set((Prefix(path_) + key).c_str(), text.c_str())) return;
  if (!writeFailedLogged_) {
    writeFailedLogged_ = true;
    LogError("settings", Str("the browser refused to store '", key, "'; progress is kept for this visit only"));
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
  if (!path_.empty()) sm_storage_remove((Prefix(path_) + key).c_str());
}

void StoredSettings::DeleteAll() {
  if (!path_.empty())
    for (const auto& [key, value] : values_) sm_storage_remove((Prefix(path_) + key).c_str());
  values_.clear();
}

namespace {
StoredSettings& S() {
  static StoredSettings fallback{fs::path{}};
  World* w = World::Current();
  return w ? w->settings() : fallback;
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
