#include "apps/softmerge/check_content.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

#include "game/play/play_content_check.h"
#include "game/startup/startup.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/content/content.h"
#include "platform/content/library.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/physics/physics_settings.h"
#include "platform/render/material_library.h"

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

// Calls `f` with every value of type T held at `value` (of type `ops`), records and lists walked into.
template <class T, class F>
void ForEachValueOf(void* value, const sm::ValueOps& ops, F&& f) {
  if (&ops == &sm::OpsOf<T>()) {
    f(*static_cast<T*>(value));
    return;
  }
  switch (ops.kind) {
    case sm::ValueKind::List:
      for (size_t i = 0, n = ops.size(value); i < n; ++i) ForEachValueOf<T>(ops.at(value, i), *ops.element, f);
      break;
    case sm::ValueKind::Record:
      for (const sm::FieldInfo& field : ops.fields()) ForEachValueOf<T>(field.ptr(value), *field.ops, f);
      break;
    default: break;
  }
}

// Content names shared assets by string: a material from materials.json, a sound by file or generator name. One
// the game lacks shows only when first drawn or played, as a white ball or silence and one log line: named here
// with its object and field, like any other content fault. Objects kept across scenes are named once.
class AssetNameCheck {
 public:
  AssetNameCheck(sm::World& world, bool materials) : world_(world), materials_(materials) {}

  void Scene(const std::string& file, std::vector<std::string>& problems) {
    std::vector<sm::Object*> roots;
    world_.GetRootObjects(roots);
    for (const sm::Object* root : roots)
      if (!root->isDestroying()) Walk(*root, file, problems);
  }

 private:
  void Walk(const sm::Object& o, const std::string& file, std::vector<std::string>& problems) {
    for (const auto& c : o.components()) {
      if (c->isDestroying()) continue;
      for (const sm::TypeInfo* t = &c->GetType(); t; t = t->base) {
        for (const sm::FieldInfo& field : t->fields) {
          void* value = field.ptr(c.get());
          const auto at = [&] { return sm::Str(PathOf(o), ": ", c->GetType().name, ".", field.name); };
          if (materials_) {
            ForEachValueOf<sm::MaterialRef>(value, *field.ops, [&](const sm::MaterialRef& ref) {
              if (!ref.name.empty() && !sm::MaterialLibrary::Of(world_).Find(ref.name))
                Report(file, at(), "'" + ref.name + "' is not in materials.json", problems);
            });
          }
          ForEachValueOf<sm::AudioClipRef>(value, *field.ops, [&](const sm::AudioClipRef& ref) {
            if (ref.path.empty()) return;
            if (sm::Result<void> r = world_.GetSystem<sm::AudioSystem>().CheckClip(ref.path); !r)
              Report(file, at(), "sound '" + ref.path + "' cannot be loaded (" + r.error() + ")", problems);
          });
        }
      }
    }
    for (const sm::Transform* child : o.transform()->children()) Walk(*child->gameObject(), file, problems);
  }

  void Report(const std::string& file, const std::string& at, const std::string& what,
              std::vector<std::string>& problems) {
    if (std::find(seen_.begin(), seen_.end(), at) != seen_.end()) return;
    seen_.push_back(at);
    problems.push_back(file + ": " + at + ": " + what);
  }

  sm::World& world_;
  bool materials_;
  std::vector<std::string> seen_;
};

}  // namespace

void CheckPlayScenes(const fs::path& dir, const std::vector<sm::SceneDef>& buildList, int firstScene,
                     std::vector<std::string>& problems, const std::string& listFile,
                     std::shared_ptr<sm::content::Library> library) {
  std::vector<std::string> files = SceneFiles(dir, listFile);
  // One scratch world for all: loading a scene replaces the last one, and the templates are read only once.
  sm::WorldSettings ws;
  ws.buildList = buildList;
  ws.inMemorySettings = true;
  sm::World world(std::move(ws));
  if (library) sm::content::ShareContent(world, std::move(library));
  // Material names only: whether the textures decode is CheckMaterials' part. A file that does not parse is
  // reported there and by the run that loads it; its names are then not checked here.
  bool materials = false;
  std::error_code ec;
  if (fs::exists(dir / "materials.json", ec)) {
    std::ifstream in(dir / "materials.json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    materials = bool(sm::MaterialLibrary::Of(world).LoadJson(text.str(), (dir / "materials.json").string()));
  }
  world.GetSystem<sm::AudioSystem>().SetContentRoot(dir);
  AssetNameCheck assets(world, materials);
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
    assets.Scene(file, problems);
  }
}

std::vector<std::string> CheckAllContent(const fs::path& dir) {
  // The check starts the game the way a run does; the project physics settings are put back afterwards, for
  // callers that go on in the same process.
  const sm::PhysicsSettings physics = sm::PhysicsSettings::Project();
  sm::Result<sm::GameStart> start = sm::StartGame(dir);
  auto library = std::make_shared<sm::content::Library>(dir);
  std::vector<std::string> problems = sm::content::CheckContent(*library);
  for (auto& p : CheckMaterials(dir)) problems.push_back(std::move(p));
  if (!start) {
    for (auto& p : Lines(start.error())) problems.push_back(std::move(p));
  }
  if (problems.empty()) {  // the play checks build scenes: only worth it on content that loads
    auto list = sm::content::LoadBuildList(dir);
    if (list) CheckPlayScenes(dir, list.value(), 0, problems, "build.json", library);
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
