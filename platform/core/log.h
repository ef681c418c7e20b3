#pragma once
/// The engine log: leveled lines with a module prefix, to stderr, capturable in tests.
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace sm {

enum class LogLevel { Debug, Info, Warning, Error };

/// Writes "module: message" at `level`. Callable from anywhere on the main thread.
void Log(LogLevel level, std::string_view module, std::string_view message);
inline void LogDebug(std::string_view m, std::string_view s) { Log(LogLevel::Debug, m, s); }
inline void LogInfo(std::string_view m, std::string_view s) { Log(LogLevel::Info, m, s); }
inline void LogWarning(std::string_view m, std::string_view s) { Log(LogLevel::Warning, m, s); }
inline void LogError(std::string_view m, std::string_view s) { Log(LogLevel::Error, m, s); }

/// Lines below this level are dropped (default Info; SM_LOG_LEVEL=debug|info|warning|error overrides at start-up).
void SetLogLevel(LogLevel level);
[[nodiscard]] LogLevel GetLogLevel();

/// Concatenates its arguments with operator<< (the engine's small formatting helper).
template <class... Args>
[[nodiscard]] std::string Str(const Args&... args) {
  std::ostringstream os;
  (os << ... << args);
  return os.str();
}

/// One captured line.
struct LogLine {
  LogLevel level;
  std::string module;
  std::string message;
  [[nodiscard]] std::string Text() const { return module + ": " + message; }
};

/// While alive, every log line is recorded here (and not written to stderr unless `echo`).
class LogCapture {
 public:
  explicit LogCapture(bool echo = false);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  [[nodiscard]] const std::vector<LogLine>& Lines() const { return lines_; }
  /// Number of lines whose text contains `needle`.
  [[nodiscard]] int Count(std::string_view needle) const;
  void Clear() { lines_.clear(); }

 private:
  friend void Log(LogLevel, std::string_view, std::string_view);
  std::vector<LogLine> lines_;
  bool echo_;
  LogCapture* previous_;
};

}  // namespace sm
