#pragma once
/// Counts the heap allocations of a whole benchmark binary: every form of the global operator new (plain and array,
/// aligned, nothrow) is replaced and counted, so allocations through any of them show. Every bench links it (see
/// sm_bench in cmake/Modules.cmake); nothing else may replace operator new.
#include <cstddef>
#include <cstdint>

namespace sm::bench {
/// Number of calls to any global operator new since the process started.
[[nodiscard]] uint64_t AllocationCount();
/// Called with the size of every counted allocation while set (nullptr: none). For tools that find where the
/// allocations come from; the hook must not itself allocate through operator new.
using AllocationHook = void (*)(std::size_t size);
void SetAllocationHook(AllocationHook hook);
}  // namespace sm::bench
