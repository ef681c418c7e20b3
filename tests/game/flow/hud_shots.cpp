// flow_hud_shots: renders the shipped HUD in each of its states to PNG files, for looking at the layout the way a
// player sees it (not a test; CI only builds it).
//
//   flow_hud_shots [--size WxH] [--content DIR] OUT_PREFIX
//
// writes OUT_PREFIX-start.png, -ingame.png, -win.png, -fail.png, -demo.png and -demo-start.png
// (the template-game variant).
#include <cstdio>
#include <string>

#include "PelluxRunTime/tween/tween_ext.h"
#include "game/flow/level_loader.h"
#include "game/flow/ui_manager.h"
#include "platform/app/driver_settings.h"
#include "platform/app/headless_driver.h"
#include "platform/content/content.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "game/startup/startup.h"
#include "platform/input/input.h"

namespace {

struct Shot {
  const char* state;
  int64_t frames;  // the frame written
};

// Builds a fresh world for each shot, so panels and totals don't carry over. Returns 2 when the
// build list or scene 0 fails to load, otherwise the driver's own code.
int Render(const sm::DriverSettings& base, const sm::GameStart& start, const Shot& shot, const std::string& prefix) {
  const std::string state = shot.state;
  const bool demo = state == "demo" || state == "demo-start";
  auto list = sm::content::LoadBuildList(base.contentDir, demo ? "build_templates.json" : "build.json");
  if (!list.ok()) {
    std::fprintf(stderr, "flow_hud_shots: %s\n", list.error().c_str());
    return 2;
  }
  sm::WorldSettings ws;
  ws.buildList = std::move(list.value());
  ws.inMemorySettings = true;
  ws.seed = 1;
  sm::World world(std::move(ws));
  start.ApplyTo(world);
  // Must be stored before scene 0 loads, because the boot objects read this value to pick the
  // scene they open.
  if (demo)
    world.storedSettings().SetInt(sm::LevelLoader::LEVEL_PREF, world.SceneIndexOf("level_manager_demo"));
  if (!world.LoadSceneNow(0)) return 2;

  sm::DriverSettings ds = base;
  ds.headless = true;
  ds.frames = shot.frames;
  ds.screenshot = prefix + "-" + state + ".png";
  sm::HeadlessDriver driver(ds);
  // The start shots return before the input is fed, so they stay on the start panel. The others
  // first press and release Confirm on separate frames.
  driver.SetFrameCallback([&](sm::World& w, int64_t frame) {
    auto& input = w.GetSystem<sm::InputSystem>();
    if (state == "start" || state == "demo-start") return;
    if (frame == 3) input.Feed({sm::InputEventType::ButtonDown, {}, {}, 0, {}, 0, "Confirm"});
    if (frame == 4) input.Feed({sm::InputEventType::ButtonUp, {}, {}, 0, {}, 0, "Confirm"});
    // Totals are set this late because the UI manager zeroes them when it starts. They go in
    // before the dispatch so that LevelComplete handlers see 2500 and 3.
    if (frame == 6 && (state == "win" || state == "demo")) {
      sm::TarvelGUI::UIManager::totalScore = 2500;
      sm::TarvelGUI::UIManager::totalStar = 3;
      sm::TweenExt::Dispatch(nullptr, sm::GameEvent::LevelComplete);
    }
    if (frame == 6 && state == "fail") sm::TweenExt::Dispatch(nullptr, sm::GameEvent::LevelFail);
  });
  int rc = driver.Run(world);
  if (rc != 0) std::fprintf(stderr, "flow_hud_shots: %s\n", driver.error().c_str());
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  sm::DriverSettings settings;
  settings.width = 1080;
  settings.height = 1920;
  settings.contentDir = SM_SOURCE_DIR "/content";
  std::vector<std::string> rest;
  std::string error;
  // A wrong number of prefixes leaves the error empty, hence the fallback text below. The defaults
  // above are set first so that options can override them.
  if (!sm::ParseDriverArgs(argc, argv, settings, rest, error) || rest.size() != 1) {
    std::fprintf(stderr, "flow_hud_shots: %s\nusage: flow_hud_shots [--size WxH] [--content DIR] OUT_PREFIX\n",
                 error.empty() ? "expected one output prefix" : error.c_str());
    return 2;
  }
  sm::Result<sm::GameStart> start = sm::StartGame(settings.contentDir);
  if (!start) {
    std::fprintf(stderr, "flow_hud_shots: %s\n", start.error().c_str());
    return 2;
  }
  // A shot must run past frame 6 for its event to appear: "fail" ends at 20, while "win" and
  // "demo" run to 180.
  const Shot shots[] = {{"start", 45}, {"ingame", 20}, {"win", 180}, {"fail", 20}, {"demo", 180},
                        {"demo-start", 20}};
  int rc = 0;
  // Or-ing the codes lets the remaining shots run after a failure and still makes the exit code
  // nonzero.
  for (const Shot& s : shots) rc |= Render(settings, *start, s, rest[0]);
  return rc;
}
