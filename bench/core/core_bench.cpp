// 10,000 objects with two components each, every component with a per-frame hook: the cost of one hook call and the
// heap allocations of a steady-state frame.
#include <benchmark/benchmark.h>

#include "bench/support/alloc_counter.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace {

struct Spin : sm::Component {
  SM_COMPONENT(Spin, sm::Component)
  float angle = 0;
  void Update() override { angle += 1.0f; }
};

struct Drift : sm::Component {
  SM_COMPONENT(Drift, sm::Component)
  float x = 0;
  void Update() override { x += 0.5f; }
};

void BM_HookCalls(benchmark::State& state) {
  const int objects = int(state.range(0));
  sm::WorldSettings ws;
  ws.inMemorySettings = true;
  sm::World world(ws);
  for (int i = 0; i < objects; ++i) {
    sm::Object* o = world.CreateObject("o");
    o->AddComponent<Spin>();
    o->AddComponent<Drift>();
  }
  for (int i = 0; i < 3; ++i) world.Step(1 / 60.0f);  // everything has started
  uint64_t allocs = 0, frames = 0;
  for (auto _ : state) {
    uint64_t before = sm::bench::AllocationCount();
    world.Step(1 / 60.0f);
    allocs += sm::bench::AllocationCount() - before;
    ++frames;
  }
  state.counters["ns_per_hook"] = benchmark::Counter(double(frames) * objects * 2,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] = double(allocs) / double(frames);
}
BENCHMARK(BM_HookCalls)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
