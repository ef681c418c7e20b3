// The render module's per-frame work: the Render phase without a GPU (particles, UI layout), the soft-body
// skin, label projection, text layout, and a whole GL frame of the demo scene off screen. Each reports the
// heap allocations per iteration, which must be zero in steady state.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "apps/demo/demo_scene.h"
#include "bench/support/alloc_counter.h"
#include "platform/app/gl_window.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/gl/font_atlas.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/gl/text_layout.h"
#include "platform/render/particle_presets.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_scene.h"
#include "platform/render/soft_mesh_renderer.h"
#include "platform/render/text.h"
#include "platform/render/ui/canvas.h"
#include "platform/render/ui/graphic.h"
#include "platform/render/ui/rect_transform.h"

namespace sm {
namespace {

// Every world in this file starts from the same settings and seed, so runs can be compared with
// each other.
WorldSettings Quiet() {
  WorldSettings s;
  s.inMemorySettings = true;
  s.seed = 3;
  return s;
}

/// Measures the allocations of the timed loop and fails the benchmark when there are any.
struct AllocGuard {
  // Held by reference because the destructor reads the iteration count once the loop has run, and
  // writes its counter there.
  benchmark::State& state;
  // Read at construction, so the guard must be declared after all setup, directly before the loop.
  // The inner braces around each use end its life before later code can add to the count.
  uint64_t before = bench::AllocationCount();
  ~AllocGuard() {
    // The lower bound of 1 keeps the division defined when no iteration ran. The figure is a
    // fraction, not rounded: 3 allocations in 1000 iterations give 0.003, which still fails the
    // run below.
    double per = double(bench::AllocationCount() - before) / double(std::max<int64_t>(1, state.iterations()));
    state.counters["allocs_per_iter"] = per;
    if (per > 0) state.SkipWithError("the per-frame path allocated");
  }
};

void BM_RenderPhase(benchmark::State& state) {
  World world(Quiet());
  world.GetSystem<InputSystem>().SetScreenSize(1080, 1920);
  Object* canvas = world.CreateObject("HUD");
  canvas->AddComponent<Canvas>();
  canvas->AddComponent<CanvasScaler>();
  int labels = int(state.range(0));
  for (int i = 0; i < labels; ++i) {
    Object* o = world.CreateObject("Label", canvas->transform());
    auto* r = o->AddComponent<RectTransform>();
    r->SetSizeDelta({0, 0});
    // Powers of two from 2 (i = 0) to 2048 (i = 10), then again from 2, so label texts are one to
    // four digits long.
    o->AddComponent<Text>()->text = std::to_string(2 << (i % 11));
  }
  for (int i = 0; i < 3; ++i) {
    auto* ps = world.CreateObject("Splash")->AddComponent<ParticleSystem>();
    ApplySplashPreset(*ps);
    // Looped, so that the splashes do not run out while the timed loop goes on.
    ps->looping = true;
    ps->duration = 0.3f;
  }
  RenderScene& scene = RenderScene::Of(world);
  // One second of game time, more than three of the 0.3 s particle durations.
  for (int i = 0; i < 60; ++i) world.Step(1.0f / 60.0f);  // reach steady state: buffers grown
  auto& labelsList = scene.graphics();
  int frame = 0;
  {
    AllocGuard guard{state};
    for (auto _ : state) {
      // Labels move every frame, as scene labels do at each physics step.
      for (size_t i = 0; i < labelsList.size(); ++i)
        labelsList[i]->transform()->SetPosition({float((i * 37 + frame) % 1080), float((i * 53) % 1920), 10});
      // Moves every label one unit in x in the next iteration: label 2 goes from 74 to 75, and the
      // modulo takes it back to 0 at 1080.
      ++frame;
      // The phase's two parts are called directly instead of through world.Step, so the other
      // systems stay out of the timing.
      scene.StepParticles(1.0f / 60.0f, 1.0f / 60.0f);
      // Comes after the labels have moved, so that the draw list read below belongs to this
      // frame's positions.
      scene.UpdateUi();
      benchmark::DoNotOptimize(scene.uiDrawList().data());
    }
  }
  state.SetItemsProcessed(state.iterations() * labels);
}
BENCHMARK(BM_RenderPhase)->Arg(30)->Arg(200);

void BM_SoftMeshSurface(benchmark::State& state) {
  World world(Quiet());
  auto* skin = world.CreateObject("Ball")->AddComponent<SoftMeshRenderer>();
  int n = int(state.range(0));
  std::vector<Vec3> pts(static_cast<size_t>(n));
  // The golden angle, about 2.4 radians or 137.5 degrees. Turning by it from point to point
  // spreads the points evenly over the sphere without lining them up.
  const float golden = PI * (3 - std::sqrt(5.0f));
  for (int i = 0; i < n; ++i) {
    // Takes y at the middle of n equal bands, so it never reaches a pole: for n = 64 it runs from
    // 0.984 down to -0.984. r is the radius of the unit sphere's circle at that height.
    float y = 1 - 2 * (float(i) + 0.5f) / float(n), r = std::sqrt(1 - y * y);
    pts[size_t(i)] = Vec3(std::cos(golden * float(i)) * r, y, std::sin(golden * float(i)) * r) * 0.4f;
  }
  // A first call with the full point count, outside the guard, so that first-time buffer growth is
  // not counted.
  skin->SetSurface(pts, Vec3(0));
  float t = 0;
  {
    AllocGuard guard{state};
    for (auto _ : state) {
      t += 0.016f;
      // Written back into pts, so each iteration deforms the shape the last one left. The number
      // of points stays the same.
      for (auto& p : pts) p.y *= 1 + 0.01f * std::sin(t);  // a wobble
      skin->SetSurface(pts, Vec3(0));
      benchmark::DoNotOptimize(skin->surface().positions.data());
    }
  }
}
BENCHMARK(BM_SoftMeshSurface)->Arg(64)->Arg(128)->Arg(256);

void BM_WorldToScreen(benchmark::State& state) {
  World world(Quiet());
  Object* c = world.CreateObject("Camera");
  c->transform()->SetPosition({0, 6, -5});
  c->transform()->SetEulerAngles({42, 0, 0});
  auto* cam = c->AddComponent<Camera>();
  std::vector<Vec3> pts(100);
  // A flat 10 by 10 grid at height 0.4, with x from -2 to 1.6 and z from 0 to 4.5, in front of the
  // camera and below it.
  for (size_t i = 0; i < pts.size(); ++i) pts[i] = Vec3(float(i % 10) * 0.4f - 2, 0.4f, float(i / 10) * 0.5f);
  {
    AllocGuard guard{state};
    for (auto _ : state)
      for (const Vec3& p : pts) benchmark::DoNotOptimize(cam->WorldToScreenPoint(p));
  }
  // One iteration projects all 100 points, so the item rate is per point while the reported time
  // is per 100.
  state.SetItemsProcessed(state.iterations() * int64_t(pts.size()));
}
BENCHMARK(BM_WorldToScreen);

void BM_TextLayout(benchmark::State& state) {
  gl::FontAtlas font;
  std::filesystem::path regular, bold;
  gl::FontAtlas::FindFonts(std::filesystem::path(SM_SOURCE_DIR) / "content", regular, bold);
  std::string err;
  // Load is tried only when a regular font was found. Either failure skips the case before any
  // timing starts.
  if (regular.empty() || !font.Load(regular, bold, err)) {
    state.SkipWithError("no fonts");
    return;
  }
  // The escaped bytes are the UTF-8 form of the middle dot, so the layout also has to handle a
  // character outside ASCII.
  const char* texts[] = {"1024", "Drag to aim \xC2\xB7 Release to shoot", "SCORE 2500"};
  std::vector<gl::GlyphQuad> out;
  gl::TextLayoutSettings s;
  s.bold = true;
  for (const char* t : texts) gl::LayoutText(font, t, s, out);  // glyphs rasterised once, outside the timing
  out.reserve(64);
  {
    AllocGuard guard{state};
    for (auto _ : state)
      for (const char* t : texts) benchmark::DoNotOptimize(gl::LayoutText(font, t, s, out));
  }
}
BENCHMARK(BM_TextLayout);

/// A whole frame of the demo scene (world step with GL drawing) on the offscreen software renderer.
void BM_GlFrameDemo(benchmark::State& state) {
  // The final 0 keeps a value already set in the environment. This has to come before Open, where
  // the video driver is chosen.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  GlWindow window;
  GlWindowSettings ws;
  ws.visible = false;
  ws.vsync = false;
  std::string err;
  if (!window.Open(ws, err)) {
    state.SkipWithError(err.c_str());
    return;
  }
  {
    // The enclosing block ends the world's life before window.Close(), so its systems are torn
    // down while the window is still open.
    World world(Quiet());
    BuildDemoScene(world);
    int w = 0, h = 0;
    // The size is asked of the window, then given to both input and renderer so that the two
    // agree.
    window.DrawableSize(w, h);
    world.GetSystem<InputSystem>().SetScreenSize(w, h);
    GlRenderer& r = world.GetSystem<GlRenderer>();
    GlRendererSettings rs;
    rs.contentDir = std::filesystem::path(SM_SOURCE_DIR) / "content";
    rs.dialect = window.dialect();
    if (!r.Init(rs, err)) {
      state.SkipWithError(err.c_str());
      return;
    }
    r.SetTargetSize(w, h);
    // Half a second of warm-up frames, so that first-time allocations fall before the guard.
    for (int i = 0; i < 30; ++i) world.Step(1.0f / 60.0f);
    {
      AllocGuard guard{state};
      for (auto _ : state) world.Step(1.0f / 60.0f);
    }
    // The renderer's figures are read while it is still initialised, before Shutdown.
    state.counters["draw_calls"] = r.stats().drawCalls;
    state.counters["triangles"] = r.stats().triangles;
    r.Shutdown();
  }
  window.Close();
}
BENCHMARK(BM_GlFrameDemo)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sm

BENCHMARK_MAIN();
