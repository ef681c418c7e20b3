#pragma once
// Counts heap allocations of the whole benchmark binary (link alloc_counter.cpp into it).
#include <cstdint>

namespace sm::bench {
/// Number of calls to operator new since the process started.
[[nodiscard]] uint64_t AllocationCount();
}  // namespace sm::bench
