// Side-by-side pile benchmark: our solver against Bullet's soft bodies in the same scene (see pile_scene.h), then
// Google Benchmark cases for the step cost. Pass --full to run Bullet's 200-ball pile for the whole 10 s (slow);
// by default that run stops after step 180 and reports timing only.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/softbody/pile_scene.h"
#include "bench/support/alloc_counter.h"
#include "platform/softbody/soft_body_solver.h"

namespace sm::softbody::bench {
namespace {

std::vector<Collider> SceneColliders() {
  std::vector<Collider> out;
  uint32_t id = 1;
  for (const SceneBox& b : SceneBoxes()) {
    Collider c;
    c.id = id++;
    c.shape = ColliderShape::Box;
    c.position = b.centre;
    c.halfExtents = b.halfExtents;
    out.push_back(c);
  }
  return out;
}

struct OurPile {
  explicit OurPile(int count, SoftBodySolverSettings settings = {}) : solver(settings), colliders(SceneColliders()) {
    BallBlueprint bp;
    bp.radius = BALL_RADIUS;
    bp.particleCount = 128;
    int phase = 1;
    for (const glm::vec3& p : DropPositions(count, 7)) {
      BodyDef def;
      def.position = p;
      def.phase = phase++;
      ids.push_back(solver.CreateBody(bp, def));
    }
  }
  void Step() { solver.Step(STEP, colliders); }
  SoftBodySolver solver;
  std::vector<Collider> colliders;
  std::vector<BodyId> ids;
};

PileResult RunOurPile(int count, int steps, bool verbose) {
  OurPile pile(count);
  PileResult r;
  double measured = 0;
  int measuredSteps = 0;
  long long allocations = 0;
  for (int s = 1; s <= steps; ++s) {
    const uint64_t a0 = sm::bench::AllocationCount();
    const auto t0 = std::chrono::steady_clock::now();
    pile.Step();
    const auto t1 = std::chrono::steady_clock::now();
    if (s >= r.measuredFrom) {
      measured += std::chrono::duration<double, std::milli>(t1 - t0).count();
      allocations += sm::bench::AllocationCount() - a0;
      ++measuredSteps;
    }
    if (verbose && s % 60 == 0) {
      const StepStats& st = pile.solver.LastStepStats();
      double speed = 0, minRatio = 1e9;
      for (BodyId id : pile.ids) {
        speed += glm::length(pile.solver.LinearVelocity(id));
        minRatio = std::min(minRatio, double(pile.solver.Volume(id) / pile.solver.RestVolume(id)));
      }
      std::printf("  N=%d t=%4.1fs awake %3d pairs %6d bodyPairs %4d contacts %5d minVol %.3f speed %.4f ovf %u\n",
                  count, s * STEP, st.awakeBodies, st.particlePairs, st.bodyPairs, st.contacts, minRatio,
                  speed / count, st.overflow);
    }
  }
  r.measuredTo = steps;
  r.msPerStep = measuredSteps ? measured / measuredSteps : 0;
  r.allocationsPerStep = measuredSteps ? double(allocations) / measuredSteps : 0;
  double minRatio = 1e9, speed = 0;
  for (BodyId id : pile.ids) {
    minRatio = std::min(minRatio, double(pile.solver.Volume(id) / pile.solver.RestVolume(id)));
    speed += glm::length(pile.solver.LinearVelocity(id));
  }
  r.minVolumeRatio = minRatio;
  r.meanCentreSpeed = speed / double(count);
  return r;
}

void PrintTable(bool full, bool verbose, bool skipBullet) {
  std::printf("Soft-body pile: balls r=0.5, 128 particles, dropped into a 6x10x6 box, 60 Hz, 600 steps (10 s)\n");
  std::printf("ms/step = mean over steps 121..600; volume = smallest ball volume / rest; speed = mean |centre "
              "velocity| at 10 s\n\n");
  std::printf("%5s | %10s %10s %8s | %8s %8s | %9s %9s | %s\n", "N", "ours ms", "bullet ms", "speedup", "ours vol",
              "bul vol", "ours v", "bullet v", "ours allocs/step");
  for (int n : {10, 50, 200}) {
    const PileResult ours = RunOurPile(n, 600, verbose);
    PileResult peer;
    bool peerRan = !skipBullet;
    if (peerRan) peer = RunBulletPile(n, (n >= 200 && !full) ? 180 : 600);
    const bool peerComplete = peerRan && peer.measuredTo == 600;
    char bms[32] = "-", bvol[32] = "-", bv[32] = "-", sp[32] = "-";
    if (peerRan) {
      std::snprintf(bms, sizeof bms, "%.2f%s", peer.msPerStep, peerComplete ? "" : "*");
      std::snprintf(sp, sizeof sp, "%.1fx", peer.msPerStep / ours.msPerStep);
    }
    if (peerComplete) {
      std::snprintf(bvol, sizeof bvol, "%.3f", peer.minVolumeRatio);
      std::snprintf(bv, sizeof bv, "%.4f", peer.meanCentreSpeed);
    }
    std::printf("%5d | %10.3f %10s %8s | %8.3f %8s | %9.4f %9s | %.1f\n", n, ours.msPerStep, bms, sp,
                ours.minVolumeRatio, bvol, ours.meanCentreSpeed, bv, ours.allocationsPerStep);
    std::fflush(stdout);
  }
  if (!full && !skipBullet) std::printf("* Bullet at N=200 timed over steps 121..180 only; run with --full for 10 s\n");
  std::printf("\n");
}

// One step of a pile that is still settling (steps 121+), sleeping on: what a frame of the game costs.
void BM_PileStep(benchmark::State& state) {
  OurPile pile(int(state.range(0)));
  for (int s = 0; s < 120; ++s) pile.Step();
  for (auto _ : state) pile.Step();
  state.counters["awake"] = pile.solver.LastStepStats().awakeBodies;
}
BENCHMARK(BM_PileStep)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

// The same with sleeping off: the cost of a pile that never rests (upper bound per step).
void BM_PileStepAwake(benchmark::State& state) {
  SoftBodySolverSettings settings;
  settings.allowSleeping = false;
  OurPile pile(int(state.range(0)), settings);
  for (int s = 0; s < 240; ++s) pile.Step();
  for (auto _ : state) pile.Step();
}
BENCHMARK(BM_PileStepAwake)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sm::softbody::bench

int main(int argc, char** argv) {
  bool full = false, verbose = false, noBullet = false, noTable = false;
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--full") == 0) {
      full = true;
    } else if (std::strcmp(argv[i], "--verbose") == 0) {
      verbose = true;
    } else if (std::strcmp(argv[i], "--no-bullet") == 0) {
      noBullet = true;
    } else if (std::strcmp(argv[i], "--no-table") == 0) {
      noTable = true;
    } else {
      rest.push_back(argv[i]);
    }
  }
  if (!noTable) sm::softbody::bench::PrintTable(full, verbose, noBullet);
  int n = int(rest.size());
  benchmark::Initialize(&n, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
