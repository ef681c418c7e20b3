#include "apps/softmerge/check_content.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

#include "game/play/play_content_check.h"
#include "game/startup/startup.h"
#include "platform/content/content.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/physics/physics_settings.h"
#include "platform/render/line_renderer.h"
#include "platform/render/material_library.h"
#include "platform/render/renderer.h"

namespace softmerge {
namespace fs = std::filesystem;

std::vector<std::string> CheckMaterials(const fs::path& dir) {
  std::vector<std::string> problems;
  std::error_code ec;
  if (fs::exists(dir / "materials.json", ec)) {
    // Decodes every texture the materials name, so a missing or broken image is reported with its field.
    sm::WorldSettings ws;
    ws.inMemorySettings = true;
    sm::World scratch(std::move(ws));
    if (auto r = sm::MaterialLibrary::Of(scratch).LoadFile(dir / "materials.json"); !r) problems.push_back(r.error());
  }
  return problems;
}

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The scene files of build.json in build order ("scenes/level1.json", ...). Only called once the content loader has
// accepted build.json, so a read fault here just gives an empty list.
std::vector<std::string> SceneFiles(const fs::path& dir, const std::string& listFile) {
  std::vector<std::string> files;
  std::ifstream in(dir / listFile);
  std::stringstream text;
  text << in.rdbuf();
  auto doc = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
  if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) return files;
  for (const auto& e : doc["scenes"]) {
    if (e.is_string()) files.push_back(e.get<std::string>());
    else if (e.is_object() && e.contains("file") && e["file"].is_string()) files.push_back(e["file"].get<std::string>());
    else files.push_back("?");
  }
  return files;
}

std::string PathOf(const sm::Object& o) {
  std::string path = o.name;
  for (const sm::Transform* p = o.transform()->parent(); p; p = p->parent()) path = p->gameObject()->name + "/" + path;
  return path;
}

// A material name the library lacks only shows at the first frame that draws it, as white and one log line: named
// here with its object, like any other content fault. Objects kept across scenes are named once.
void CheckMaterialNames(sm::World& world, const std::string& file, std::vector<std::string>& seen,
                        std::vector<std::string>& problems) {
  const sm::MaterialLibrary& lib = sm::MaterialLibrary::Of(world);
  std::vector<sm::Object*> roots;
  world.GetRootObjects(roots);
  const auto check = [&](const sm::Object& o, const sm::Component& c, const sm::MaterialRef& ref) {
    if (ref.name.empty() || lib.Find(ref.name)) return;
    const std::string where = PathOf(o) + ": " + c.GetType().name + ".material";
    if (std::find(seen.begin(), seen.end(), where) != seen.end()) return;
    seen.push_back(where);
    problems.push_back(file + ": " + where + ": '" + ref.name + "' is not in materials.json");
  };
  std::vector<sm::Renderer*> renderers;
  std::vector<sm::LineRenderer*> lines;
  for (const sm::Object* root : roots) {
    if (root->isDestroying()) continue;
    renderers.clear();
    lines.clear();
    root->GetComponentsInChildren(renderers, true);
    root->GetComponentsInChildren(lines, true);
    for (sm::Renderer* r : renderers) check(*r->gameObject(), *r, r->materialRef);
    for (sm::LineRenderer* l : lines) check(*l->gameObject(), *l, l->materialRef);
  }
}

}  // namespace

void CheckPlayScenes(const fs::path& dir, const std::vector<sm::SceneDef>& buildList, int firstScene,
                     std::vector<std::string>& problems, const std::string& listFile) {
  std::vector<std::string> files = SceneFiles(dir, listFile);
  // One scratch world for all: loading a scene replaces the last one, and the templates are read only once.
  sm::WorldSettings ws;
  ws.buildList = buildList;
  ws.inMemorySettings = true;
  sm::World world(std::move(ws));
  // The names only: whether the textures decode is CheckMaterials' part. A file that does not parse is reported
  // there and by the run that loads it; its names are then not checked here.
  bool materials = false;
  std::error_code ec;
  if (fs::exists(dir / "materials.json", ec)) {
    std::ifstream in(dir / "materials.json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    materials = bool(sm::MaterialLibrary::Of(world).LoadJson(text.str(), (dir / "materials.json").string()));
  }
  std::vector<std::string> seen;
  for (int i = std::max(firstScene, 0); i < int(buildList.size()); ++i) {
    std::string file = i < int(files.size()) ? files[size_t(i)] : buildList[size_t(i)].name;
    // Loading builds and wakes the scene; its own start-up log lines are no part of this report.
    sm::LogCapture quiet;
    if (!world.LoadSceneNow(i)) {
      std::string why;
      for (const auto& line : quiet.Lines())
        if (line.level == sm::LogLevel::Error) why = line.Text();
      problems.push_back(file + ": the scene does not load" + (why.empty() ? "" : " (" + why + ")"));
      continue;
    }
    sm::CheckPlayContent(world, file, problems);
    if (materials) CheckMaterialNames(world, file, seen, problems);
  }
}

std::vector<std::string> CheckAllContent(const fs::path& dir) {
  // The check starts the game the way a run does; the project physics settings are put back afterwards, for
  // callers that go on in the same process.
  const sm::PhysicsSettings physics = sm::PhysicsSettings::Project();
  sm::Result<sm::GameStart> start = sm::StartGame(dir);
  std::vector<std::string> problems = sm::content::CheckContent(dir);
  for (auto& p : CheckMaterials(dir)) problems.push_back(std::move(p));
  if (!start) {
    for (auto& p : Lines(start.error())) problems.push_back(std::move(p));
  }
  if (problems.empty()) {  // the play checks build scenes: only worth it on content that loads
    auto list = sm::content::LoadBuildList(dir);
    if (list) CheckPlayScenes(dir, list.value(), 0, problems);
    else problems.push_back(list.error());
  }
  sm::PhysicsSettings::SetProject(physics);
  return problems;
}

int RunCheckContent(const fs::path& dir, std::ostream& out) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    out << "content: " << dir.generic_string() << ": no such folder\n";
    return 2;
  }
  auto problems = CheckAllContent(dir);
  for (const auto& p : problems) out << p << '\n';
  if (problems.empty()) {
    out << "content: " << dir.generic_string() << ": all well\n";
    return 0;
  }
  out << "content: " << dir.generic_string() << ": " << problems.size()
      << (problems.size() == 1 ? " problem" : " problems") << '\n';
  return 2;
}

}  // namespace softmerge
