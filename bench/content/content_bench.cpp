// Cost of loading content: checking a level-sized scene (parse, instancing, every value and reference) and building
// it into a world (objects, components, values, awakening), with and without its templates already cached.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "platform/content/content.h"
#include "platform/content/library.h"
#include "platform/core/log.h"
#include "tests/platform/content/test_types.h"

namespace {

using namespace sm;

// A level: `rows` plain objects with a Kitchen each (values of every kind, references across the file), a HUD template
// instanced once with overrides, and `balls` instances of a ball template that refers to itself.
std::map<std::string, std::string> Level(int rows, int balls) {
  std::string scene = R"({"objects": [{"name": "HUD", "instance": "templates/hud.json",
      "overrides": {"Canvas/Panel": {"active": true, "Kitchen": {"label": "won", "target": "Row0"}}}})";
  for (int i = 0; i < rows; ++i) {
    std::string n = std::to_string(i);
    scene += R"(, {"name": "Row)" + n + R"(", "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0]},
      "components": [{"type": "Probe", "fields": {"id": )" + n + R"(}}, {"type": "Kitchen", "fields": {
        "flag": true, "count": 3, "speed": 0.5, "label": "row", "v3": [1, 2, 3], "tint": "#FF8000",
        "mood": "Sleepy", "axes": ["X", "Z"], "target": "HUD/Canvas/Panel", "probe": "Row)" + n + R"(",
        "anchor": "HUD/Canvas", "weights": [1, 2, 3], "stats": {"hp": 3, "notes": ["a"]},
        "onHit": [{"object": "Row)" + n + R"(", "component": "Probe", "method": "Ping"}]}}],
      "children": [{"name": "Child", "components": [{"type": "Recorder", "fields": {"peer": "Row)" + n + R"("}}]}]})";
  }
  for (int i = 0; i < balls; ++i)
    scene += R"(, {"name": "Ball)" + std::to_string(i) + R"(", "instance": "templates/ball.json",
      "transform": {"position": [0, 1, 0]}, "overrides": {"": {"Probe": {"id": 5}}}})";
  scene += R"(, {"name": "Spawner", "components": [{"type": "Kitchen", "fields": {"target": {"template": "templates/ball.json"}}}]}]})";
  return {
      {"scenes/level.json", scene},
      {"templates/hud.json", R"({"name": "HUD", "children": [{"name": "Canvas", "children": [
          {"name": "Panel", "active": false, "components": [{"type": "Kitchen", "fields": {"count": 1}}]}]}]})"},
      {"templates/ball.json", R"({"name": "Ball", "components": [{"type": "Probe"}, {"type": "Kitchen", "fields": {
          "target": "Ball/Shell", "probe": "Ball", "any": {"template": "templates/ball.json", "component": "Kitchen"},
          "onHit": [{"object": "Ball", "component": "Probe", "method": "Ping"}]}}],
          "children": [{"name": "Shell"}]})"},
  };
}

void BM_CheckScene(benchmark::State& state) {
  content_test::RegisterTestTypes();
  auto files = Level(int(state.range(0)), int(state.range(0)) / 10);
  for (auto _ : state) {
    content::Library lib("bench", content::MemoryReader(files));
    auto r = lib.Load("scenes/level.json", content::FileRole::Scene);
    if (!r.ok()) state.SkipWithError(r.error().c_str());
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CheckScene)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// Loads the scene again and again in one world: the scene file is re-read from the world's cache of checked files
// after the first time, templates are built once, and the previous copy of the scene is destroyed each time.
void BM_LoadSceneIntoWorld(benchmark::State& state) {
  content_test::RegisterTestTypes();
  World world(WorldSettings{.inMemorySettings = true});
  content::MountContent(world, "bench", content::MemoryReader(Level(int(state.range(0)), int(state.range(0)) / 10)));
  world.SetBuildList({content::SceneFromFile("bench", "scenes/level.json")});
  for (auto _ : state)
    if (!world.LoadSceneNow(0)) state.SkipWithError("load failed");
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["objects"] = double(world.objectCount());
}
BENCHMARK(BM_LoadSceneIntoWorld)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The first load in a fresh world: check, build the templates, build and awaken the scene.
void BM_FirstLoad(benchmark::State& state) {
  content_test::RegisterTestTypes();
  auto files = Level(int(state.range(0)), int(state.range(0)) / 10);
  for (auto _ : state) {
    World world(WorldSettings{.inMemorySettings = true});
    content::MountContent(world, "bench", content::MemoryReader(files));
    world.SetBuildList({content::SceneFromFile("bench", "scenes/level.json")});
    if (!world.LoadSceneNow(0)) state.SkipWithError("load failed");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FirstLoad)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
