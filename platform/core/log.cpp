/*
 * Writes leveled lines to stderr and, while a LogCapture exists, records them in the newest one.
 * Captures chain through previous_, so they must be destroyed in reverse order of creation. The
 * level filters stderr only: a capture also gets the lines below it.
 */
#include "platform/core/log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace sm {
namespace {

LogLevel InitialLevel() {
  // Matching is exact and lower case; an unset or unknown value gives Info.
  const char* env = std::getenv("SM_LOG_LEVEL");
  if (!env) return LogLevel::Info;
  if (!std::strcmp(env, "debug")) return LogLevel::Debug;
  if (!std::strcmp(env, "warning")) return LogLevel::Warning;
  if (!std::strcmp(env, "error")) return LogLevel::Error;
  return LogLevel::Info;
}

LogLevel g_level = InitialLevel();
LogCapture* g_capture = nullptr;

const char* LevelName(LogLevel l) {
  switch (l) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "";
}

}  // namespace

void SetLogLevel(LogLevel level) { g_level = level; }
LogLevel GetLogLevel() { return g_level; }

void Log(LogLevel level, std::string_view module, std::string_view message) {
  bool echo = true;
  if (g_capture) {
    g_capture->lines_.push_back({level, std::string(module), std::string(message)});
    echo = g_capture->echo_;
  }
  if (level < g_level || !echo) return;
  // The explicit lengths are needed because a string_view need not end in a null character.
  std::fprintf(stderr, "[%s] %.*s: %.*s\n", LevelName(level), int(module.size()), module.data(), int(message.size()),
               message.data());
}

LogCapture::LogCapture(bool echo) : echo_(echo), previous_(g_capture) { g_capture = this; }
LogCapture::~LogCapture() { g_capture = previous_; }

int LogCapture::Count(std::string_view needle) const {
  int n = 0;
  // A line counts once however often it contains the needle.
  for (const auto& l : lines_)
    if (l.Text().find(needle) != std::string::npos) ++n;
  return n;
}

}  // namespace sm
