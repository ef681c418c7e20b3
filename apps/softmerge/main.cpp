// softmerge: the game executable.
#include <cstdio>

#include "apps/softmerge/options.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

int main(int argc, char** argv) {
  std::string error;
  auto options = softmerge::ParseOptions(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "softmerge: %s\n", error.c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(softmerge::UsageText(), stdout);
    return 0;
  }
  sm::WorldSettings ws;
  if (!options->dataDir.empty()) ws.dataDir = options->dataDir;
  ws.seed = options->seed;
  sm::World world(ws);
  std::printf("softmerge: the game scenes are not built yet; running the engine headless\n");
  int64_t frames = options->frames.value_or(60);
  for (int64_t i = 0; i < frames; ++i) world.Step(1.0f / 60.0f);
  std::printf("softmerge: %lld frames stepped; stored settings at %s\n", static_cast<long long>(frames),
              world.settings().path().c_str());
  return 0;
}
