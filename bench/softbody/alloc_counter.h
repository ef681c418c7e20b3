#pragma once
/// Heap allocations made by this process so far (every operator new).
namespace sm::softbody::bench {
[[nodiscard]] long long AllocationCount();
}
