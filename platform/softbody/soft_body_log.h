#pragma once
/// The solver's error lines ("softbody: ..."). The library stands alone, so it writes to stderr unless the
/// integration layer routes the lines elsewhere with SetLogSink.
namespace sm::softbody {

/// Receives one finished line without the trailing newline. Called on the thread that calls the solver.
using LogSink = void (*)(const char* line);

/// Routes the solver's log lines to `sink`; nullptr restores stderr.
void SetLogSink(LogSink sink);

/// Formats and emits one line, prefixed with "softbody: ".
void LogError(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace sm::softbody
