// Side-by-side pile benchmark: our solver against Bullet's soft bodies in the same scene (see pile_scene.h), then
// Google Benchmark cases for the step cost. Pass --full to run Bullet's 200-ball pile for the whole 10 s (slow);
// by default that run stops after step 180 and reports timing only.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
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

SoftBodySolverSettings PileSettings(bool sleeping, int threads = 1) {
  SoftBodySolverSettings s;
  s.allowSleeping = sleeping;
  s.threads = threads;
  return s;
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

PileResult RunOurPile(int count, const SoftBodySolverSettings& settings, bool verbose) {
  OurPile pile(count, settings);
  PileResult r;
  StepTimer timer;
  uint64_t allocations = 0;
  for (int s = 1; s <= PILE_STEPS; ++s) {
    const uint64_t a0 = sm::bench::AllocationCount();
    const auto t0 = std::chrono::steady_clock::now();
    pile.Step();
    const auto t1 = std::chrono::steady_clock::now();
    timer.Add(s, std::chrono::duration<double, std::milli>(t1 - t0).count());
    if (s >= AWAKE_FROM) allocations += sm::bench::AllocationCount() - a0;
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
  timer.Into(r);
  r.allocationsPerStep = double(allocations) / double(PILE_STEPS - AWAKE_FROM + 1);
  r.awakeAtEnd = pile.solver.LastStepStats().awakeBodies;
  double minRatio = 1e9, speed = 0;
  for (BodyId id : pile.ids) {
    minRatio = std::min(minRatio, double(pile.solver.Volume(id) / pile.solver.RestVolume(id)));
    speed += glm::length(pile.solver.LinearVelocity(id));
  }
  r.minVolumeRatio = minRatio;
  r.meanCentreSpeed = speed / double(count);
  return r;
}

struct Row {
  const char* run;
  int threads;
  bool settled;  // timed over the settled window instead of the awake one
  const PileResult* result;
  const PileResult* peer;  // the Bullet figure this row is compared with, or nullptr
  bool ours = true;        // our solver (allocations are counted for it only)
};

void PrintRow(int n, const Row& row) {
  const PileResult& r = *row.result;
  const bool have = row.settled ? r.complete() : r.measuredTo >= AWAKE_FROM;
  const double ms = row.settled ? r.msSettled : r.msAwake;
  char steps[32], msText[32] = "-", ratio[32] = "-", vol[32] = "-", speed[32] = "-", awake[32] = "-", allocs[32] = "-";
  if (have) {
    std::snprintf(steps, sizeof steps, "%d..%d", row.settled ? SETTLED_FROM : AWAKE_FROM, r.measuredTo);
  } else {
    std::snprintf(steps, sizeof steps, "-");
  }
  if (have) std::snprintf(msText, sizeof msText, ms >= 0.1 ? "%.3f" : "%.4f", ms);
  if (row.peer) {
    const double peerMs = row.settled ? row.peer->msSettled : row.peer->msAwake;
    if (have && peerMs > 0) std::snprintf(ratio, sizeof ratio, "%.1fx", peerMs / ms);
  }
  if (row.ours) std::snprintf(allocs, sizeof allocs, "%.1f", r.allocationsPerStep);
  if (r.complete()) {
    std::snprintf(vol, sizeof vol, "%.3f", r.minVolumeRatio);
    std::snprintf(speed, sizeof speed, "%.4f", r.meanCentreSpeed);
    std::snprintf(awake, sizeof awake, "%d", r.awakeAtEnd);
  }
  std::printf("%4d | %-34s | %7d | %8s | %8s | %9s | %9s | %9s | %6s | %s\n", n, row.run, row.threads, steps, msText,
              ratio, vol, speed, awake, allocs);
}

void PrintTable(bool full, bool verbose, bool skipBullet) {
  std::printf("Soft-body pile: balls r=0.5, 128 particles, dropped into a 6x10x6 box, 60 Hz, %d steps (10 s)\n",
              PILE_STEPS);
  std::printf("awake = sleeping off, timed from step %d (the drop is over); settled = sleeping on, timed from step %d "
              "(7 s, past the 6 s the pile has to fall asleep)\n",
              AWAKE_FROM, SETTLED_FROM);
  std::printf("ours: vector code %s (the build's choice; -DSM_SOFTBODY_FMA=OFF gives SSE2); Bullet: the system's "
              "library, as the distribution builds it\n",
              SoftBodySolver::VectorCode());
  std::printf("Bullet's soft bodies never sleep: its settled figure is its awake pile over the later window.\n");
  std::printf("threads = the solver's thread setting (the 8-thread rows give the same bits as the 1-thread ones; pin "
              "the run to 8 free cores, e.g. taskset -c 0-7)\n");
  std::printf("vs Bullet = Bullet ms / ours ms over the same window; worst vol = smallest ball volume / rest; "
              "centre v = mean |centre velocity|; awake = bodies simulated in the last step (all at 10 s)\n\n");
  std::printf("%4s | %-34s | %7s | %8s | %8s | %9s | %9s | %9s | %6s | %s\n", "N", "run", "threads", "steps",
              "ms/step", "vs Bullet", "worst vol", "centre v", "awake", "allocs/step");
  for (int n : {10, 50, 200}) {
    const PileResult awake1 = RunOurPile(n, PileSettings(false), verbose);
    const PileResult awake8 = RunOurPile(n, PileSettings(false, 8), false);
    const PileResult settled = RunOurPile(n, PileSettings(true), verbose);
    PileResult peer;
    const bool peerRan = !skipBullet;
    if (peerRan) peer = RunBulletPile(n, (n >= 200 && !full) ? 180 : PILE_STEPS);
    const PileResult* cmp = peerRan ? &peer : nullptr;
    PrintRow(n, {"ours, awake (sleeping off)", 1, false, &awake1, cmp});
    PrintRow(n, {"ours, awake (sleeping off)", 8, false, &awake8, cmp});
    PrintRow(n, {"ours, settled (sleeping on)", 1, true, &settled, cmp});
    if (peerRan) {
      PrintRow(n, {"Bullet, awake", 1, false, &peer, nullptr, false});
      PrintRow(n, {"Bullet, settled (never sleeps)", 1, true, &peer, nullptr, false});
    }
    std::fflush(stdout);
  }
  if (!full && !skipBullet)
    std::printf("Bullet at N=200 runs steps 1..180 only (timing from %d); run with --full for the whole 10 s\n",
                AWAKE_FROM);
  std::printf("\n");
}

// Steps one pile through a window of steps [from, PILE_STEPS], round and round: when the window ends the pile is
// rebuilt and run up to `from` again with the clock stopped, so every timed step is one of the window's.
class WindowedPile {
 public:
  WindowedPile(int count, SoftBodySolverSettings settings, int from) : count_(count), settings_(settings), from_(from) {
    Reset();
  }
  void Step(benchmark::State& state) {
    if (step_ > PILE_STEPS) {
      state.PauseTiming();
      Reset();
      state.ResumeTiming();
    }
    pile_->Step();
    ++step_;
  }
  [[nodiscard]] const SoftBodySolver& solver() const { return pile_->solver; }

 private:
  void Reset() {
    pile_ = std::make_unique<OurPile>(count_, settings_);
    for (step_ = 1; step_ < from_; ++step_) pile_->Step();
  }
  int count_;
  SoftBodySolverSettings settings_;
  int from_;
  int step_ = 1;  // the step the next Step() makes
  std::unique_ptr<OurPile> pile_;
};

// Each case runs its window exactly once, so every thread count and pile size times the same steps (left to itself
// the library picks an iteration count by speed: a slow case would time the start of the window, a fast one would
// wrap round into a new pile's drop). Repeat with --benchmark_repetitions.
constexpr int AWAKE_STEPS = PILE_STEPS - AWAKE_FROM + 1;
constexpr int SETTLED_STEPS = PILE_STEPS - SETTLED_FROM + 1;

// One step of a pile with sleeping off, every ball simulated (steps 121..600: falling is over, the pile is resting
// or settling): the cost of the solver's full work per step.
// Arguments: balls, solver threads.
void BM_PileStepAwake(benchmark::State& state) {
  WindowedPile pile(int(state.range(0)), PileSettings(false, int(state.range(1))), AWAKE_FROM);
  for (auto _ : state) pile.Step(state);
  state.counters["awake"] = pile.solver().LastStepStats().awakeBodies;
}
BENCHMARK(BM_PileStepAwake)
    ->ArgsProduct({{10, 50, 200}, {1, 8}})
    ->ArgNames({"balls", "threads"})
    ->Iterations(AWAKE_STEPS)
    ->Unit(benchmark::kMillisecond);

// One step of a pile with sleeping on while it comes to rest (steps 121..600): what a frame of the game costs
// after a burst of shots.
void BM_PileStepSettling(benchmark::State& state) {
  WindowedPile pile(int(state.range(0)), PileSettings(true), AWAKE_FROM);
  for (auto _ : state) pile.Step(state);
}
BENCHMARK(BM_PileStepSettling)->Arg(10)->Arg(50)->Arg(200)->Iterations(AWAKE_STEPS)->Unit(benchmark::kMillisecond);

// One step of a settled pile with sleeping on (steps 421..600, after the 6 s it has to fall asleep): the cost of a
// pile at rest.
void BM_PileStepSettled(benchmark::State& state) {
  WindowedPile pile(int(state.range(0)), PileSettings(true), SETTLED_FROM);
  for (auto _ : state) pile.Step(state);
  state.counters["awake"] = pile.solver().LastStepStats().awakeBodies;
}
BENCHMARK(BM_PileStepSettled)->Arg(10)->Arg(50)->Arg(200)->Iterations(SETTLED_STEPS)->Unit(benchmark::kMicrosecond);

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
