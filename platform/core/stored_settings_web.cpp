// Stored settings in the browser: the same interface, keys and defaults as the desktop's SQLite store, kept in the
// page's localStorage, one entry per key ("<namespace>/<key>" -> the value as text, see stored_value_text.h).
//
// localStorage is written synchronously and kept by the browser across reloads, tab closes and restarts, so a write
// is as durable as the page can make it the moment it returns. Values are read once at start-up and served from
// memory (stored_settings_common.cpp). A damaged entry (text that does not decode) is moved aside to
// "<namespace>.damaged/<key>", logged once, and its key reads its default, as a damaged file does on desktop. When
// the storage refuses a write (full, or blocked by the browser's privacy settings) the change stays pending, the
// game plays on, and the write is tried again with the next change and about once a second, as on desktop.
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

constexpr std::string_view SCHEME = "localStorage:";

// The namespace of a data dir in the page's storage: "softmerge" for the game's default "/softmerge".
std::string Namespace(const fs::path& dataDir) {
  std::string n = dataDir.generic_string();
  while (!n.empty() && n.front() == '/') n.erase(n.begin());
  while (!n.empty() && n.back() == '/') n.pop_back();
  return n.empty() ? "softmerge" : n;
}

// "softmerge/" for the store whose path() is "localStorage:softmerge".
std::string Prefix(const fs::path& path) { return path.generic_string().substr(SCHEME.size()) + "/"; }

StoredValue ToText(const std::variant<int64_t, float, std::string>& v) { return v; }

}  // namespace

fs::path StoredSettings::DefaultDataDir() { return fs::path("/softmerge"); }

StoredSettings::StoredSettings(const fs::path& dataDir) {
  if (dataDir.empty()) return;  // in memory
  path_ = fs::path(std::string(SCHEME) + Namespace(dataDir));
  const std::string prefix = Prefix(path_);
  char* raw = sm_storage_entries(prefix.c_str());
  if (!raw) {
    LogWarning("settings", "the browser gives this page no storage; this visit's progress is not saved");
    return;
  }
  writable_ = true;
  std::string_view all(raw);
  while (!all.empty()) {
    size_t eol = all.find('\n');
    std::string_view line = all.substr(0, eol);
    all = eol == std::string_view::npos ? std::string_view() : all.substr(eol + 1);
    size_t blank = line.find(' ');
    if (blank == std::string_view::npos) continue;
    std::string key = Unescape(line.substr(0, blank)), text = Unescape(line.substr(blank + 1));
    if (std::optional<StoredValue> value = DecodeStoredValue(text)) {
      values_[key] = *value;
      disk_[key] = *value;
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

StoredSettings::~StoredSettings() {
  if (pending() && writable_ && !TryFlush(OPEN_WAIT_MS))
    LogError("settings", "the last changes could not be saved in the browser's storage");
}

void StoredSettings::Close() {}

bool StoredSettings::TryFlush(int) {
  if (!pending()) return true;
  if (!writable_ || path_.empty()) return false;
  const std::string prefix = Prefix(path_);
  bool ok = true;
  if (clearPending_) {
    for (const auto& [key, value] : disk_) ok = sm_storage_remove((prefix + key).c_str()) && ok;
    if (ok) {
      disk_.clear();
      clearPending_ = false;
    }
  }
  for (auto it = pending_.begin(); ok && it != pending_.end();) {
    auto v = values_.find(*it);
    bool done = v == values_.end() ? sm_storage_remove((prefix + *it).c_str())
                                   : sm_storage_set((prefix + *it).c_str(), EncodeStoredValue(ToText(v->second)).c_str());
    if (!done) {
      ok = false;
      break;
    }
    if (v == values_.end()) disk_.erase(*it);
    else disk_[*it] = v->second;
    it = pending_.erase(it);
  }
  if (ok) {
    if (cannotSaveSaid_) LogInfo("settings", "progress is saved again in the browser's storage");
    cannotSaveSaid_ = false;
    return true;
  }
  if (!cannotSaveSaid_) {
    cannotSaveSaid_ = true;
    LogWarning("settings", "progress cannot be saved right now: the browser's storage refused it (full, or blocked); "
                           "the game goes on and saves again with the next change");
  }
  return false;
}

}  // namespace sm
