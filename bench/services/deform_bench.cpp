// Deforming meshes every frame: 20 subdivided cylinders of about 2,000 vertices each, with a changing bend (and a
// stack of bend, twist and taper), normals recomputed. The budget is 1 ms per frame on one core; the "allocs"
// counter (heap allocations per frame) must stay 0.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/alloc_counter.h"
#include "platform/core/world.h"
#include "platform/render/renderer.h"
#include "platform/services/deformable.h"
#include "platform/services/deformers_axial.h"

namespace sm {
namespace {

constexpr int MESHES = 20;

struct Scene {
  World world{WorldSettings{.inMemorySettings = true}};
  std::vector<Deformable*> meshes;
  std::vector<BendDeformer*> bends;

  explicit Scene(bool stack) {
    for (int i = 0; i < MESHES; ++i) {
      Object* o = world.CreateObject("rod");
      o->AddComponent<MeshRenderer>();
      auto* d = o->AddComponent<Deformable>();
      d->source = DeformSource::Cylinder;
      d->size = {0.5f, 2.0f, 0.5f};
      d->segments = 56;
      auto* bend = o->AddComponent<BendDeformer>();
      bend->bottom = -1;
      bend->top = 1;
      if (stack) {
        auto* twist = o->AddComponent<TwistDeformer>();
        twist->SetTop(1);
        twist->SetBottom(-1);
        twist->endAngle = 90;
        o->AddComponent<TaperDeformer>()->factor = 0.3f;
      }
      meshes.push_back(d);
      bends.push_back(bend);
    }
  }

  void Frame(float angle) {
    for (int i = 0; i < MESHES; ++i) {
      bends[size_t(i)]->angle = angle + float(i);
      meshes[size_t(i)]->ForceImmediateUpdate();
    }
  }
};

void Run(benchmark::State& state, bool stack) {
  Scene scene(stack);
  float angle = 0;
  scene.Frame(angle);  // arrays grown once
  uint64_t before = bench::AllocationCount();
  for (auto _ : state) {
    angle = angle > 170 ? 0 : angle + 1;
    scene.Frame(angle);
    benchmark::ClobberMemory();
  }
  state.counters["allocs"] =
      benchmark::Counter(double(bench::AllocationCount() - before) / double(std::max<int64_t>(state.iterations(), 1)));
  state.counters["vertices"] = double(scene.meshes[0]->deformable().source().vertexCount() * MESHES);
}

void BM_Deform20MeshesBend(benchmark::State& state) { Run(state, false); }
void BM_Deform20MeshesBendTwistTaper(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_Deform20MeshesBend)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Deform20MeshesBendTwistTaper)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sm

BENCHMARK_MAIN();
