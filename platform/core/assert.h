#pragma once
/// SM_ASSERT(cond, msg): a broken invariant stops the program at once, naming the condition, the message and the
/// place. Active in Debug and sanitizer builds (SM_ASSERTIONS, set by the build), compiled out elsewhere without
/// evaluating `cond`. For invariants of the engine's own structures; bad input gets an error, never an assertion.
///
/// Header-only so that libraries that link nothing of core (the soft-body solver) can use it too.
#include <cstdio>
#include <cstdlib>

namespace sm {

/// Prints "<file>:<line>: assertion failed: <cond>: <msg>" to stderr and aborts.
[[noreturn]] inline void AssertFailed(const char* cond, const char* msg, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: assertion failed: %s: %s\n", file, line, cond, msg);
  std::fflush(stderr);
  std::abort();
}

}  // namespace sm

#if defined(SM_ASSERTIONS)
#define SM_ASSERT(cond, msg) ((cond) ? (void)0 : ::sm::AssertFailed(#cond, msg, __FILE__, __LINE__))
#else
#define SM_ASSERT(cond, msg) ((void)sizeof((cond) ? 1 : 0))
#endif

/// Whether SM_ASSERT checks anything in this build (for code that only exists to feed assertions).
#if defined(SM_ASSERTIONS)
#define SM_ASSERTIONS_ON 1
#else
#define SM_ASSERTIONS_ON 0
#endif
