// play_shots: renders a level of the shipped content while a scripted player aims and fires, for looking at the
// play the way a player sees it (not a test; CI only builds it).
//
//   play_shots [--size WxH] [--frames N] [--content DIR] LEVEL OUT.png
//
// LEVEL is a level number (1 = scenes/level_01.json). The player taps to start, then every 70 frames drags to a new
// spot and releases; frame N (default 600) is written.
#include <cstdio>
#include <string>

#include "game/startup/startup.h"
#include "platform/app/driver_settings.h"
#include "platform/app/headless_driver.h"
#include "platform/content/content.h"
#include "platform/core/world.h"
#include "platform/input/input.h"

int main(int argc, char** argv) {
  sm::DriverSettings settings;
  settings.width = 540;
  settings.height = 960;
  settings.frames = 600;
  settings.contentDir = SM_SOURCE_DIR "/content";
  std::vector<std::string> rest;
  std::string error;
  if (!sm::ParseDriverArgs(argc, argv, settings, rest, error) || rest.size() != 2) {
    std::fprintf(stderr, "play_shots: %s\nusage: play_shots [--size WxH] [--frames N] LEVEL OUT.png\n",
                 error.empty() ? "expected a level number and an output file" : error.c_str());
    return 2;
  }
  sm::Result<sm::GameStart> start = sm::StartGame(settings.contentDir);
  if (!start) {
    std::fprintf(stderr, "play_shots: %s\n", start.error().c_str());
    return 2;
  }
  char file[64];
  std::snprintf(file, sizeof file, "scenes/level_%02d.json", std::atoi(rest[0].c_str()));
  sm::WorldSettings ws;
  ws.buildList = {sm::content::SceneFromFile(settings.contentDir, file)};
  ws.inMemorySettings = true;
  ws.seed = 7;
  sm::World world(std::move(ws));
  start->ApplyTo(world);
  if (!world.LoadSceneNow(0)) return 2;

  settings.headless = true;
  settings.screenshot = rest[1];
  sm::HeadlessDriver driver(settings);
  const float W = float(settings.width);
  driver.SetFrameCallback([&](sm::World& w, int64_t frame) {
    auto& input = w.GetSystem<sm::InputSystem>();
    const float y = float(settings.height) * 0.3f;
    if (frame == 3) input.Feed({sm::InputEventType::PointerDown, {}, {W * 0.5f, y}});
    if (frame == 4) input.Feed({sm::InputEventType::PointerUp, {}, {W * 0.5f, y}});
    const int64_t k = frame % 70;
    const float spot = W * (0.5f + 0.18f * std::sin(float(frame / 70) * 2.1f));
    if (frame > 60 && k == 0) input.Feed({sm::InputEventType::PointerDown, {}, {W * 0.5f, y}});
    if (frame > 60 && k == 5) input.Feed({sm::InputEventType::PointerMove, {}, {spot, y}});
    if (frame > 60 && k == 10) input.Feed({sm::InputEventType::PointerUp, {}, {spot, y}});
  });
  int rc = driver.Run(world);
  if (rc != 0) std::fprintf(stderr, "play_shots: %s\n", driver.error().c_str());
  return rc;
}
