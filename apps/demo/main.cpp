// The render demo: the demo scene in a window (or headless with --screenshot). See
// platform/app/driver_settings.h for the options.
#include <cstdio>

#include "apps/demo/demo_scene.h"
#include "platform/app/window_driver.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

// Exits with 2 for bad arguments and 1 when the scene does not load, otherwise with the driver's
// result.
int main(int argc, char** argv) {
  sm::DriverSettings settings;
  settings.title = "Soft Merge - render demo";
  std::vector<std::string> rest;
  std::string err;
  if (!sm::ParseDriverArgs(argc, argv, settings, rest, err)) {
    std::fprintf(stderr, "%s\n", err.c_str());
    return 2;
  }
  if (!rest.empty()) {
    std::fprintf(stderr, "demo: unknown argument '%s'\n", rest.front().c_str());
    return 2;
  }
  sm::WorldSettings ws;
  ws.inMemorySettings = true;
  ws.seed = 7;
  // The entry's loader builds the scene in code; LoadSceneNow(0) below picks it by its place in
  // the list.
  ws.buildList.push_back({"Demo", [](sm::World& w, std::string&) {
                            sm::BuildDemoScene(w);
                            return true;
                          }});
  // The settings are moved into the world, so `ws` should not be read from here on.
  sm::World world(std::move(ws));
  if (!world.LoadSceneNow(0)) return 1;
  world.clock().targetFrameRate = 60;
  return sm::RunDriver(world, settings);
}
