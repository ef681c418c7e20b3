#include "platform/services/analytics.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>
#endif

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace sm {
namespace {

// "2024-05-01T12:00:00.250Z" into `out`.
void UtcNow(char (&out)[80]) {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t secs = system_clock::to_time_t(now);
  int ms = int(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm tm{};
#if defined(_WIN32)
  gmtime_s(&tm, &secs);
#else
  gmtime_r(&secs, &tm);
#endif
  std::snprintf(out, sizeof out, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
}

// Length of the well-formed UTF-8 sequence at `s` (1 to 4), or 0 when the bytes there are not one.
size_t Utf8Length(std::string_view s) {
  const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = b(0);
  size_t n = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
             : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
  if (n == 0 || n > s.size()) return 0;
  for (size_t i = 1; i < n; ++i)
    if ((b(i) & 0xC0) != 0x80) return 0;
  // Overlong forms, UTF-16 surrogates and code points past U+10FFFF.
  if ((lead == 0xE0 && b(1) < 0xA0) || (lead == 0xED && b(1) > 0x9F) || (lead == 0xF0 && b(1) < 0x90) ||
      (lead == 0xF4 && b(1) > 0x8F))
    return 0;
  return n;
}

// Appends `text` as the body of a JSON string: quotes, backslashes and control characters escaped, bytes that are
// not UTF-8 replaced by U+FFFD.
void AppendJsonText(std::string& out, std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
      ++i;
    } else if (c < 0x20) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", unsigned(c));
      out += esc;
      ++i;
    } else if (size_t n = Utf8Length(text.substr(i)); n > 0) {
      out.append(text.substr(i, n));
      i += n;
    } else {
      out += "\\ufffd";
      ++i;
    }
  }
}

}  // namespace

AnalyticsSystem::AnalyticsSystem(World& w) {
  world = &w;
  if (!w.dataDir().empty()) path_ = w.dataDir() / settings_.fileName;
  lastFlush_ = w.clock().unscaledTime;
  // A few reports between writes: their lines, the write's text and the recycled strings are sized once here, so
  // that a report in play allocates nothing.
  pending_.reserve(16);
  spare_.reserve(16);
  chunk_.reserve(1024);
  for (int i = 0; i < 4; ++i) spare_.emplace_back().reserve(160);
}

AnalyticsSystem::~AnalyticsSystem() { Flush(); }

void AnalyticsSystem::Configure(const AnalyticsSettings& s) {
  bool renamed = s.fileName != settings_.fileName;
  settings_ = s;
  if (!(settings_.flushInterval >= 0)) settings_.flushInterval = 0;
  if (settings_.maxPendingLines == 0) settings_.maxPendingLines = 1;
  if (settings_.fileName.empty()) settings_.fileName = "analytics.jsonl";
  if (renamed && !world->dataDir().empty()) path_ = world->dataDir() / settings_.fileName;
}

std::string& AnalyticsSystem::NewLine() {
  if (pending_.size() >= settings_.maxPendingLines) {
    spare_.push_back(std::move(pending_.front()));
    pending_.erase(pending_.begin());
  }
  std::string line;
  if (!spare_.empty()) {
    line = std::move(spare_.back());
    spare_.pop_back();
  }
  line.clear();
  return pending_.emplace_back(std::move(line));
}

void AnalyticsSystem::GameStarted(std::string_view level) {
  char time[80];
  UtcNow(time);
  char tail[160];
  std::snprintf(tail, sizeof tail, "\",\"time\":\"%s\",\"seq\":%llu}", time,
                static_cast<unsigned long long>(++seq_));
  std::string& line = NewLine();
  // Kept as text: the publisher takes level names as well as numbers, and an empty one is legal.
  line += "{\"event\":\"game_started\",\"level\":\"";
  AppendJsonText(line, level);
  line += tail;
}

void AnalyticsSystem::GameFinished(int64_t score) {
  char time[80];
  UtcNow(time);
  char text[224];
  std::snprintf(text, sizeof text, "{\"event\":\"game_finished\",\"score\":%lld,\"time\":\"%s\",\"seq\":%llu}",
                static_cast<long long>(score), time, static_cast<unsigned long long>(++seq_));
  NewLine() += text;
}

bool AnalyticsSystem::WriteChunk() {
  errno = 0;
#if defined(_WIN32)
  std::FILE* f = _wfopen(path_.c_str(), L"ab");
  size_t wrote = f ? std::fwrite(chunk_.data(), 1, chunk_.size(), f) : 0;
  bool ok = f && wrote == chunk_.size();
  int err = errno;
  if (f && std::fclose(f) != 0) {
    ok = false;
    err = errno;
  }
#else
  // Plain descriptors: no stream buffer to allocate for a write made between frames of play.
  const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  size_t wrote = 0;
  while (fd >= 0 && wrote < chunk_.size()) {
    const ssize_t n = ::write(fd, chunk_.data() + wrote, chunk_.size() - wrote);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    wrote += size_t(n);
  }
  bool ok = fd >= 0 && wrote == chunk_.size();
  int err = errno;
  if (fd >= 0 && ::close(fd) != 0) {
    ok = false;
    err = errno;
  }
#endif
  if (!ok) {
    partialWrite_ = partialWrite_ || wrote > 0;
    if (!failureLogged_)
      LogError("services", Str("analytics: cannot write '", path_.string(), "': ",
                               err ? std::strerror(err) : "write failed", "; reports are kept and retried"));
    failureLogged_ = true;
  }
  return ok;
}

bool AnalyticsSystem::Flush() {
  lastFlush_ = world->clock().unscaledTime;
  if (pending_.empty() || path_.empty()) return pending_.empty();
  chunk_.clear();
  // A write cut short last time left half a line: end it so the retried lines start clean.
  if (partialWrite_) chunk_ += '\n';
  for (const std::string& l : pending_) {
    chunk_ += l;
    chunk_ += '\n';
  }
  if (!WriteChunk()) return false;
  partialWrite_ = false;
  written_ += pending_.size();
  for (std::string& l : pending_) spare_.push_back(std::move(l));
  pending_.clear();
  return true;
}

void AnalyticsSystem::PollInput() {
  if (pending_.empty()) return;
  if (world->clock().unscaledTime - lastFlush_ >= settings_.flushInterval) Flush();
}

void Analytics::GameStarted(std::string_view level) {
  if (World* w = World::Current()) w->GetSystem<AnalyticsSystem>().GameStarted(level);
}

void Analytics::GameFinished(int64_t score) {
  if (World* w = World::Current()) w->GetSystem<AnalyticsSystem>().GameFinished(score);
}

void Analytics::Flush() {
  if (World* w = World::Current()) (void)w->GetSystem<AnalyticsSystem>().Flush();
}

}  // namespace sm
