// The tween engine's hot path: K live float tweens stepped frame after frame, and tweens started and completed in
// bulk. Heap allocations are counted by the benches' allocation counter; the steady state must make none.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "platform/core/world.h"
#include "platform/tween/tween_engine.h"

namespace {

constexpr int FRAMES = 60;
constexpr float DT = 1.0f / 60.0f;

/// K float tweens (ease in-out-quad) whose update callbacks write into an array, stepped 60 frames per iteration.
void BM_StepFloatTweens(benchmark::State& state) {
  const int k = int(state.range(0));
  sm::World world{sm::WorldSettings{.inMemorySettings = true}};
  sm::TweenSettings settings;
  settings.tweenSlots = k + 16;
  sm::TweenEngine& engine = sm::TweenEngine::Create(world, settings);
  std::vector<float> out(size_t(k), 0.0f);
  for (int i = 0; i < k; ++i) {
    float* slot = &out[size_t(i)];
    // Long passes that ping-pong for ever: every step does a real ease and a callback, nothing completes.
    engine.Value(nullptr, 0.0f, 1.0f, 2.0f + float(i % 7))
        .SetEase(sm::EaseType::EaseInOutQuad)
        .SetLoopPingPong(-1)
        .SetOnUpdate([slot](float v) { *slot = v; });
  }
  world.Step(DT);  // first steps outside the measurement
  size_t allocations = 0, frames = 0;
  double seconds = 0;
  for (auto _ : state) {
    size_t before = sm::bench::AllocationCount();
    auto t0 = std::chrono::steady_clock::now();
    for (int f = 0; f < FRAMES; ++f) world.Step(DT);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    allocations += sm::bench::AllocationCount() - before;
    frames += FRAMES;
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["ns_per_tween_step"] = seconds * 1e9 / (double(frames) * k);
  state.counters["allocs_per_frame"] = double(allocations) / double(frames);
  if (engine.liveCount() != k) state.SkipWithError("tweens ended early");
}
BENCHMARK(BM_StepFloatTweens)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

/// Per frame: start N short float tweens with an update and a completion callback; they all complete next frame.
void BM_StartAndCompleteShortTweens(benchmark::State& state) {
  const int n = int(state.range(0));
  sm::World world{sm::WorldSettings{.inMemorySettings = true}};
  sm::TweenSettings settings;
  settings.tweenSlots = n * 2;
  sm::TweenEngine& engine = sm::TweenEngine::Create(world, settings);
  float sink = 0;
  int completed = 0;
  auto startBatch = [&] {
    for (int i = 0; i < n; ++i)
      engine.Value(nullptr, 0.0f, 1.0f, DT * 0.5f)
          .SetEase(sm::EaseType::EaseOutQuad)
          .SetOnUpdate([&sink](float v) { sink += v; })
          .SetOnComplete([&completed] { ++completed; });
  };
  startBatch();
  world.Step(DT);
  size_t allocations = 0, frames = 0;
  double seconds = 0;
  for (auto _ : state) {
    size_t before = sm::bench::AllocationCount();
    auto t0 = std::chrono::steady_clock::now();
    startBatch();
    world.Step(DT);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    allocations += sm::bench::AllocationCount() - before;
    ++frames;
  }
  benchmark::DoNotOptimize(sink);
  state.counters["ns_per_start_and_complete"] = seconds * 1e9 / (double(frames) * n);
  state.counters["allocs_per_frame"] = double(allocations) / double(frames);
  if (completed != int((frames + 1) * size_t(n))) state.SkipWithError("not every tween completed");
}
BENCHMARK(BM_StartAndCompleteShortTweens)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
