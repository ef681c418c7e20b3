// Fuzz target for the content loader. An input is a scene file, up to three template files and a build list,
// separated by lines "@@@": scenes/s.json, templates/t1.json, templates/t2.json, templates/t3.json, build.json (a
// build list naming scenes/s.json when absent). The scene is loaded as a build-list scene and each template on its
// own; whatever loads is then stepped, cloned and has its bound events invoked. The same files are also written to a
// folder and read back through the disk reader and the build-list parser.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>

#include "platform/content/content.h"
#include "platform/core/log.h"
#include "tests/platform/content/test_types.h"

namespace {

std::map<std::string, std::string> SplitFiles(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  std::map<std::string, std::string> files;
  files["physics.json"] = R"({"layers": ["Default", "", "", "", "Water", "UI", "", "", "Balls"]})";
  const std::string_view sep = "\n@@@\n";
  size_t pos = 0;
  files["build.json"] = R"({"scenes": ["scenes/s.json"]})";
  for (int n = 0; n < 5; ++n) {
    size_t at = in.find(sep, pos);
    std::string_view chunk = in.substr(pos, at == std::string_view::npos ? std::string_view::npos : at - pos);
    files[n == 0 ? "scenes/s.json" : n == 4 ? "build.json" : "templates/t" + std::to_string(n) + ".json"] =
        std::string(chunk);
    if (at == std::string_view::npos) break;
    pos = at + sep.size();
  }
  return files;
}

// One folder per process, rewritten for every input: the disk reader (sizes, kinds of file, short reads) and the
// build-list parser see the same bytes as the in-memory load.
void ReadThroughDisk(const std::map<std::string, std::string>& files) {
  namespace fs = std::filesystem;
  static const fs::path dir = fs::temp_directory_path() / ("sm-content-fuzz-" + std::to_string(getpid()));
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir / "scenes", ec);
  fs::create_directories(dir / "templates", ec);
  for (const auto& [name, bytes] : files) std::ofstream(dir / name, std::ios::binary) << bytes;
  auto list = sm::content::LoadBuildList(dir);
  if (list.ok() && list.value().empty()) __builtin_trap();  // an empty build list is refused, never returned
  (void)sm::content::CheckContent(dir);
  fs::remove_all(dir, ec);
}

}  // namespace

/// Runs one input; true when its scene loaded (the replay test checks seeds load and malformed files do not).
bool ContentFuzzOne(const uint8_t* data, size_t size) {
  using namespace sm;
  static const bool registered = [] {
    content_test::RegisterTestTypes();
    return true;
  }();
  (void)registered;
  LogCapture quiet;
  // Small limits keep each run short; the default limits are exercised by the unit tests.
  content::Limits limits;
  limits.maxFileBytes = 1 << 16;
  limits.maxObjects = 2000;
  limits.maxWeight = 50000;
  auto files = SplitFiles(data, size);
  ReadThroughDisk(files);
  World world(WorldSettings{.inMemorySettings = true});
  content::MountContent(world, "fuzz", content::MemoryReader(files), limits);
  world.SetBuildList({content::SceneFromFile("fuzz", "scenes/s.json")});
  const bool loaded = world.LoadSceneNow(0);
  if (loaded) {
    std::vector<content_test::Kitchen*> kitchens;
    world.FindObjectsOfType(kitchens, true);
    for (auto* k : kitchens) k->onHit.Invoke();
    world.Step(0.02f);
  }
  // Each template on its own too: far more inputs hold one valid template than a whole valid scene.
  for (const char* file : {"templates/t1.json", "templates/t2.json", "templates/t3.json"}) {
    auto t = content::LoadTemplate(world, "fuzz", file);
    if (!t.ok()) continue;
    Object* clone = world.Instantiate(*t.value());
    std::vector<content_test::Kitchen*> kitchens;
    world.FindObjectsOfType(kitchens, true);
    for (auto* k : kitchens) k->onHit.Invoke();
    world.Destroy(clone);
    world.Step(0.02f);
  }
  return loaded;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)ContentFuzzOne(data, size);
  return 0;
}
