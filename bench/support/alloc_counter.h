#pragma once
/// Counts the heap allocations of a whole benchmark binary: every form of the global operator new (plain and array,
/// aligned, nothrow) is replaced and counted, so allocations through any of them show. Every bench links it (see
/// sm_bench in cmake/Modules.cmake); nothing else may replace operator new.
#include <cstdint>

namespace sm::bench {
/// Number of calls to any global operator new since the process started.
[[nodiscard]] uint64_t AllocationCount();
}  // namespace sm::bench
