// Per-frame costs of the rig, the audio system and path queries, with a count of heap allocations per iteration
// (the "allocs" counter must stay 0: these run every frame).
#include <benchmark/benchmark.h>


#include "bench/support/alloc_counter.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/clip_synth.h"
#include "platform/core/world.h"
#include "platform/rig/camera_brain.h"
#include "platform/rig/impulse.h"
#include "platform/rig/rig_system.h"
#include "platform/rig/virtual_camera.h"
#include "platform/services/vertex_path.h"

namespace sm {
namespace {

void BM_RigUpdate(benchmark::State& state) {
  World world(WorldSettings{.inMemorySettings = true});
  Object* agent = world.CreateObject("agent");
  Object* cam = world.CreateObject("Main Camera");
  cam->AddComponent<CameraBrain>();
  cam->AddComponent<ImpulseListener>();
  auto* vcam = world.CreateObject("vcam")->AddComponent<VirtualCamera>();
  // Both targets are the same moving agent, so position and aim have to be worked out anew each
  // iteration.
  vcam->follow = agent->transform();
  vcam->lookAt = agent->transform();
  auto* shaker = world.CreateObject("shaker")->AddComponent<ImpulseSource>();
  shaker->signal = {ImpulseShape::Noise, 0.2f, 100.0f, 20};  // long-lived: every iteration samples it
  // Three impulses are live at once, so the listener has several to combine.
  for (int i = 0; i < 3; ++i) shaker->GenerateImpulse();
  auto& rig = world.GetSystem<CameraRigSystem>();
  // One full step before the count starts keeps first-time setup out of it.
  world.Step(0.016f);
  float x = 0;
  uint64_t before = bench::AllocationCount();
  for (auto _ : state) {
    // The assignment's value is the new x, so the target is never still and the rig always has a
    // change to follow.
    agent->transform()->SetPosition({x += 0.01f, 0, 5});
    // Called directly rather than through world.Step, which would time the other systems too.
    rig.UpdateRig();
  }
  // kAvgIterations divides the total by the iteration count, so one allocation in 1000 iterations
  // shows as 0.001.
  state.counters["allocs"] = benchmark::Counter(double(bench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RigUpdate);

void BM_AudioFrame(benchmark::State& state) {
  World world(WorldSettings{.inMemorySettings = true});
  auto& audio = world.GetSystem<AudioSystem>();
  audio.SetOutput(AudioOutput::Silent);
  // One clip shared by all the sources, so the voice count alone changes between the cases.
  ClipPtr chime = SynthChime();
  for (int i = 0; i < int(state.range(0)); ++i) {
    auto* src = world.CreateObject("speaker")->AddComponent<AudioSource>();
    src->SetLoop(true);  // looped, so every iteration mixes the same number of voices
    src->clip = chime;
    src->Play();
  }
  // The world is not stepped here, so the frame time is set by hand to that of a 60 Hz frame.
  world.clock().unscaledDeltaTime = 1.0f / 60;
  uint64_t before = bench::AllocationCount();
  for (auto _ : state) audio.Render();
  state.counters["allocs"] = benchmark::Counter(double(bench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
  // Read after the loop, so it shows whether all 4 or 32 sources were still playing at the end.
  state.counters["voices"] = double(audio.playingCount());
}
BENCHMARK(BM_AudioFrame)->Arg(4)->Arg(32);

void BM_VertexPathQueries(benchmark::State& state) {
  BezierPath p({Vec3(0, 0, 0), Vec3(4, 2, 1), Vec3(8, 0, 3), Vec3(12, 3, 0), Vec3(16, 0, 0)});
  // Built before the count starts, so the queries alone are measured, not the making of the path.
  VertexPath v(p);
  float d = 0;
  uint64_t before = bench::AllocationCount();
  for (auto _ : state) {
    // d keeps growing and soon runs past the path's end, where Loop takes it round to the start
    // again. Successive queries thus land at different places along the path.
    d += 0.37f;
    benchmark::DoNotOptimize(v.GetPointAtDistance(d, EndOfPath::Loop));
    benchmark::DoNotOptimize(v.GetRotationAtDistance(d, EndOfPath::Loop));
  }
  state.counters["allocs"] = benchmark::Counter(double(bench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
  state.counters["vertices"] = double(v.numPoints());
}
BENCHMARK(BM_VertexPathQueries);

}  // namespace
}  // namespace sm

BENCHMARK_MAIN();
