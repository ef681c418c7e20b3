/*
 * Formats errors in a stack buffer, then passes them to one process-wide sink or stderr.
 */
#include "platform/softbody/soft_body_log.h"

#include <cstdarg>
#include <cstdio>

namespace sm::softbody {

namespace {
LogSink g_sink = nullptr;
}

void SetLogSink(LogSink sink) { g_sink = sink; }

void LogError(const char* format, ...) {
  char line[512];
  int n = std::snprintf(line, sizeof line, "softbody: ");
  va_list args;
  va_start(args, format);
  // Starts at offset 10, over the prefix's terminator; text past 501 characters is cut.
  std::vsnprintf(line + n, sizeof line - size_t(n), format, args);
  va_end(args);
  if (g_sink) {
    // The buffer ends with this call, so a sink must copy what it keeps.
    g_sink(line);
  } else {
    std::fprintf(stderr, "%s\n", line);
  }
}

}  // namespace sm::softbody
