// The soft-ball play's per-frame work on a tray full of balls: the contact checks of every simulated ball, the label
// projection per physics step and the skins following their bodies, and a whole headless frame of the shipped level
// (solver included). Each reports heap allocations per iteration; the play's own hot paths must allocate nothing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "PelluxRunTime/effects/effects_types.h"
#include "PelluxRunTime/input/last_pos.h"
#include "bench/support/alloc_counter.h"
#include "game/flow/flow_types.h"
#include "game/hud/hud_types.h"
#include "game/play/play_types.h"
#include "game/play/scene_label.h"
#include "game/play/soft_ball.h"
#include "game/play/soft_ball_manager.h"
#include "platform/content/content.h"
#include "platform/core/world.h"
#include "game/startup/startup.h"
#include "platform/input/input.h"
#include "platform/physics/physics_settings.h"
#include "platform/physics/physics_types.h"
#include "platform/render/material_library.h"
#include "platform/render/render_types.h"
#include "platform/softbody/soft_body_skin.h"

namespace sm {
namespace {

const std::filesystem::path CONTENT = SM_SOURCE_DIR "/content";

struct AllocGuard {
  benchmark::State& state;
  bool mustBeZero;
  uint64_t before = bench::AllocationCount();
  ~AllocGuard() {
    double per = double(bench::AllocationCount() - before) / double(std::max<int64_t>(1, state.iterations()));
    state.counters["allocs_per_iter"] = per;
    if (mustBeZero && per > 0) state.SkipWithError("the play's per-frame path allocated");
  }
};

/// Level 1 of the shipped content with `balls` balls of mixed sizes dropped into the tray and settled.
std::unique_ptr<World> FullTray(int balls) {
  static const Result<GameStart> start = StartGame(CONTENT);
  if (!start) {
    std::fprintf(stderr, "play_bench: %s\n", start.error().c_str());
    std::exit(2);
  }
  WorldSettings ws;
  ws.buildList = {content::SceneFromFile(CONTENT, "scenes/level_01.json")};
  ws.inMemorySettings = true;
  ws.seed = 5;
  auto w = std::make_unique<World>(std::move(ws));
  start->ApplyTo(*w);
  if (Result<void> materials = MaterialLibrary::Of(*w).LoadFile(CONTENT / "materials.json"); !materials) {
    std::fprintf(stderr, "play_bench: %s\n", materials.error().c_str());
    std::exit(2);
  }
  w->GetSystem<InputSystem>().SetScreenSize(1080, 1920);
  w->LoadSceneNow(0);
  w->Step(1.0f / 60.0f);
  SoftBallManager* m = SoftBallManager::instance.get();
  // Distinct neighbouring sizes in a grid, so that the balls touch and push but seldom merge.
  for (int i = 0; i < balls; ++i) {
    const int size = 1 + (i * 5) % 7;
    const Vec3 at{-1.8f + 0.62f * float(i % 7), 0.5f + 0.7f * float(i / 35), 0.9f + 0.75f * float((i / 7) % 5)};
    if (SoftBall* b = m->SpawnBall(at, size)) b->StartSimulation();
  }
  for (int i = 0; i < 240; ++i) w->Step(1.0f / 60.0f);
  return w;
}

/// The balls in play, their skins and the label manager of a settled tray.
struct HotPaths {
  std::unique_ptr<World> world;
  std::vector<SoftBall*> balls;
  std::vector<SoftBodySkin*> skins;
  SceneLabelManager* labels = nullptr;
  explicit HotPaths(int n) : world(FullTray(n)) {
    world->FindObjectsOfType(balls);
    std::erase_if(balls, [](SoftBall* b) { return !b->enabled(); });
    world->FindObjectsOfType(skins);
    labels = SceneLabelManager::instance.get();
    // At rest, so that the timed checks only query and push; nothing merges during the run.
    for (SoftBall* b : balls) b->lastPos->direction = Vec3(0.0f);
  }
};

void BM_ContactChecks(benchmark::State& state) {
  HotPaths h(int(state.range(0)));
  state.counters["balls"] = double(h.balls.size());  // before the guard: a counter's first write allocates
  AllocGuard guard{state, true};
  for (auto _ : state)
    for (SoftBall* b : h.balls)
      if (b->enabled()) b->CollisionUpdate();
}
BENCHMARK(BM_ContactChecks)->Arg(20)->Arg(40)->Unit(benchmark::kMicrosecond);

void BM_LabelStep(benchmark::State& state) {
  HotPaths h(int(state.range(0)));
  state.counters["labels"] = double(h.labels->list.size());
  AllocGuard guard{state, true};
  for (auto _ : state) h.labels->FixedUpdate();
}
BENCHMARK(BM_LabelStep)->Arg(40)->Unit(benchmark::kMicrosecond);

void BM_Skins(benchmark::State& state) {
  HotPaths h(int(state.range(0)));
  state.counters["skins"] = double(h.skins.size());
  AllocGuard guard{state, true};
  for (auto _ : state)
    for (SoftBodySkin* s : h.skins) s->LateUpdate();
}
BENCHMARK(BM_Skins)->Arg(20)->Arg(40)->Unit(benchmark::kMicrosecond);

void BM_LevelFrame(benchmark::State& state) {
  auto w = FullTray(int(state.range(0)));
  state.counters["balls"] = double(SoftBallManager::instance->transform()->childCount());
  AllocGuard guard{state, false};  // the solver, tweens and engine are measured by their own benchmarks
  for (auto _ : state) w->Step(1.0f / 60.0f);
}
BENCHMARK(BM_LevelFrame)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sm

BENCHMARK_MAIN();
