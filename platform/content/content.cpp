/*
 * Loads scenes and templates from content folders and builds them into a world. Each world keeps
 * one shelf per folder, pairing the library of parsed files with the template roots already built
 * from it. Loading a scene parses its file, builds the templates it reaches that are not yet
 * there, then creates the scene's objects and fills in their values through a linker that looks
 * only at that shelf. Build lists are read separately and become SceneDefs that run this path
 * later. The content check uses the same library and list reader but builds no objects.
 */
#include "platform/content/content.h"

#include <algorithm>
#include <map>
#include <ostream>
#include <set>
#include <unordered_map>

#include "platform/content/builder.h"
#include "platform/content/library.h"
#include "platform/core/object.h"

namespace sm::content {
namespace {

namespace fs = std::filesystem;

// The world's loaded content: per content folder, its library and the template objects built from it.
class ContentSystem final : public WorldSystem {
 public:
  // The keys of roots point at file data obtained from lib, so the two must be replaced together.
  struct Shelf {
    std::shared_ptr<Library> lib;
    std::unordered_map<const FileData*, Ref<Object>> roots;
  };

  explicit ContentSystem(World& w) : world_(w) {}

  // Creates the shelf and its library on first use. The returned reference stays valid while other
  // folders are added, because std::map does not move its elements.
  Shelf& ShelfFor(const fs::path& dir) {
    Shelf& s = shelves_[Key(dir)];
    if (!s.lib) s.lib = std::make_unique<Library>(dir);
    return s;
  }

  void Mount(std::shared_ptr<Library> lib) {
    Shelf& s = shelves_[Key(lib->dir())];
    // Roots built from the previous library are keyed by its file data and would never match the
    // new one's.
    s.roots.clear();
    s.lib = std::move(lib);
  }

  // Builds every template of `needed` and everything their values refer to that is not built yet (or was destroyed).
  // All objects first, then all values, so templates may refer to each other in any pattern.
  bool BuildTemplates(Shelf& s, const std::vector<const FileData*>& needed, std::string& error);

 private:
  // Purely textual: "content/./a" and "content/a" share a shelf, but a relative and an absolute
  // path to the same folder do not. The disk is not consulted.
  static std::string Key(const fs::path& dir) { return dir.lexically_normal().generic_string(); }

  World& world_;
  std::map<std::string, Shelf> shelves_;
};

// Resolves template references while values are written. It loads and builds nothing itself, so
// BuildTemplates must have made each referenced root beforehand.
class BuildLinker final : public Linker {
 public:
  explicit BuildLinker(ContentSystem::Shelf& s) : s_(s) {}
  const FileData* Template(std::string_view file, std::string& error) override {
    std::string norm;
    if (!NormalizeFile(file, norm, error)) return nullptr;
    const FileData* t = s_.lib->Find(norm);
    if (!t) error = "the template " + s_.lib->Display(norm) + " is not loaded";
    return t;
  }
  Object* TemplateRoot(const FileData& t) override {
    auto it = s_.roots.find(&t);
    // Null when the template has no root on the shelf or its object has since been destroyed.
    return it == s_.roots.end() ? nullptr : it->second.get();
  }
  bool LayerNumber(std::string_view name, int& layer, std::string& error) override {
    return s_.lib->LayerNumber(name, layer, error);
  }

 private:
  ContentSystem::Shelf& s_;
};

bool ContentSystem::BuildTemplates(Shelf& s, const std::vector<const FileData*>& needed, std::string& error) {
  std::vector<const FileData*> todo, stack(needed.rbegin(), needed.rend());
  std::set<const FileData*> seen;
  while (!stack.empty()) {
    const FileData* t = stack.back();
    stack.pop_back();
    // Stops cycles and repeated visits, such as two templates that refer to each other.
    if (!seen.insert(t).second) continue;
    // A root that is still alive is reused and its own references are not followed. A destroyed
    // one reads as null and is built again.
    if (auto it = s.roots.find(t); it != s.roots.end() && it->second) continue;
    todo.push_back(t);
    for (auto r = t->refs.rbegin(); r != t->refs.rend(); ++r) stack.push_back(*r);
  }
  std::vector<Built> built(todo.size());
  for (size_t i = 0; i < todo.size(); ++i) {
    BuildObjects(world_, *todo[i], true, built[i]);
    // Registered before any value is written, so the linker finds every root of this batch. Node 0
    // is the file's root, so a template needs at least one node.
    s.roots[todo[i]] = built[i].objects[0];
  }
  BuildLinker linker(s);
  for (size_t i = 0; i < todo.size(); ++i) {
    if (WriteFields(*todo[i], built[i], linker, error)) continue;
    // The whole batch goes, not just the failing template, since its members may refer to each
    // other. Erasing the entries makes the next request build them afresh; templates from earlier
    // calls stay.
    for (size_t k = 0; k < todo.size(); ++k) {
      world_.Destroy(built[k].objects[0]);
      s.roots.erase(todo[k]);
    }
    return false;
  }
  return true;
}

bool BuildSceneFile(World& world, const fs::path& dir, const std::string& file, std::string& error) {
  try {
    auto& sys = world.GetSystem<ContentSystem>();
    auto& shelf = sys.ShelfFor(dir);
    // Parsing and checking come before anything is created, so a bad file leaves no objects
    // behind.
    auto r = shelf.lib->Load(file, FileRole::Scene);
    if (!r) {
      error = r.error();
      return false;
    }
    const FileData& f = *r.value();
    // Only the scene's direct references are passed; BuildTemplates follows the rest. It must run
    // before WriteFields, which looks up the finished roots.
    if (!sys.BuildTemplates(shelf, f.refs, error)) return false;
    Built built;
    BuildObjects(world, f, false, built);
    BuildLinker linker(shelf);
    return WriteFields(f, built, linker, error);
  } catch (const std::exception& e) {
    // Only resource exhaustion gets here; the world discards whatever the build made.
    error = Library(dir).Display(file) + ": cannot be built (" + e.what() + ")";
    return false;
  }
}

struct Entry {
  std::string file;
  std::string name;
};

// build.json: {"scenes": [file or {"file": ..., "name": ...}, ...]}.
bool ReadBuildList(Library& lib, bool checkFiles, std::vector<Entry>& out, std::string& error,
                   const std::string& file = "build.json") {
  // Entries are appended to out as they pass, so after a failure it still holds those before the
  // faulty one.
  const std::string display = lib.Display(file);
  std::string text, why;
  if (!lib.ReadFile(file, text, error)) return false;
  Json doc;
  if (!ParseJson(text, lib.limits().maxJsonDepth, doc, why)) {
    error = display + ": " + why;
    return false;
  }
  JsonPath p;
  // Captures the path by reference, so a message names the position the enclosing PathScopes have
  // reached when it is called.
  auto fail = [&](const std::string& what) {
    error = display + ": " + p.str() + ": " + what;
    return false;
  };
  const char* form = "expected {\"scenes\": [scene file, ...]} (index 0 is the boot scene)";
  std::string bad;
  if (!doc.is_object()) return fail(std::string(form) + ", got " + Describe(doc));
  if (!OnlyKeys(doc, {"scenes"}, bad)) return fail("unknown key \"" + bad + "\"; " + form);
  if (!doc.contains("scenes")) return fail(std::string("missing \"scenes\"; ") + form);
  PathScope s(p, "scenes");
  const Json& list = doc["scenes"];
  if (!list.is_array()) return fail("expected an array of scene files, got " + Describe(list));
  if (list.empty()) return fail("the build list is empty; it needs at least the boot scene");
  std::set<std::string> names;
  for (size_t i = 0; i < list.size(); ++i) {
    PathScope e(p, i);
    const Json& item = list[i];
    Entry entry;
    const Json* fileJson = &item;
    if (item.is_object()) {
      if (!OnlyKeys(item, {"file", "name"}, bad)) return fail("unknown key \"" + bad + "\" (expected file, name)");
      if (!item.contains("file")) return fail("missing \"file\"");
      fileJson = &item["file"];
      if (item.contains("name")) {
        // Ends with this block, so later errors for the entry point at the entry again.
        PathScope n(p, "name");
        if (!item["name"].is_string() || item["name"].get_ref<const std::string&>().empty())
          return fail("expected a scene name, got " + Describe(item["name"]));
        entry.name = item["name"].get<std::string>();
      }
    }
    if (!fileJson->is_string()) return fail("expected a scene file name, got " + Describe(*fileJson));
    if (!NormalizeFile(fileJson->get_ref<const std::string&>(), entry.file, why)) return fail(why);
    // "scenes/intro.json" becomes "intro". Files with the same stem in different folders therefore
    // collide below unless one is given a name.
    if (entry.name.empty()) entry.name = fs::path(entry.file).stem().string();
    if (!names.insert(entry.name).second)
      return fail("two scenes are named '" + entry.name + "'; give one a \"name\"");
    // Tests only that the file can be read; its text is discarded and its content is checked when
    // the scene loads.
    if (checkFiles && !lib.ReadFile(entry.file, text, why)) return fail(why);
    out.push_back(std::move(entry));
  }
  return true;
}

}  // namespace

Result<std::vector<SceneDef>> LoadBuildList(const fs::path& dir, const std::string& file) {
  Library lib(dir);
  std::vector<Entry> entries;
  std::string error;
  try {
    // One bad entry fails the whole list, and the entries gathered so far are dropped.
    if (!ReadBuildList(lib, true, entries, error, file)) return Result<std::vector<SceneDef>>::Fail(error);
  } catch (const std::exception& e) {
    return Result<std::vector<SceneDef>>::Fail(lib.Display(file) + ": cannot be read (" + e.what() + ")");
  }
  std::vector<SceneDef> out;
  for (auto& e : entries) out.push_back(SceneFromFile(dir, e.file, e.name));
  return Result<std::vector<SceneDef>>::Ok(std::move(out));
}

SceneDef SceneFromFile(const fs::path& dir, std::string file, std::string name) {
  // Must precede the return, which moves file into the closure.
  if (name.empty()) name = fs::path(file).stem().string();
  // Holds its own copies of dir and file, because the build runs long after this call returns.
  return SceneDef{std::move(name), [dir, file = std::move(file)](World& world, std::string& error) {
                    return BuildSceneFile(world, dir, file, error);
                  }};
}

Result<Object*> LoadTemplate(World& world, const fs::path& dir, std::string_view file) {
  std::string error;
  try {
    auto& sys = world.GetSystem<ContentSystem>();
    auto& shelf = sys.ShelfFor(dir);
    auto r = shelf.lib->Load(file, FileRole::Template);
    if (!r) return Result<Object*>::Fail(r.error());
    // Also builds whatever the template refers to; a template already alive on the shelf costs
    // only the lookup.
    if (!sys.BuildTemplates(shelf, {r.value()}, error)) return Result<Object*>::Fail(error);
    Object* root = shelf.roots[r.value()].get();
    if (!root) return Result<Object*>::Fail(shelf.lib->Display(r.value()->file) + ": the template was not built");
    return Result<Object*>::Ok(root);
  } catch (const std::exception& e) {
    return Result<Object*>::Fail(std::string(file) + ": cannot be loaded (" + e.what() + ")");
  }
}

void MountContent(World& world, const fs::path& dir, FileReader reader, Limits limits) {
  world.GetSystem<ContentSystem>().Mount(std::make_shared<Library>(dir, std::move(reader), limits));
}

void ShareContent(World& world, std::shared_ptr<Library> library) {
  world.GetSystem<ContentSystem>().Mount(std::move(library));
}

std::vector<std::string> CheckContent(const fs::path& dir) {
  Library lib(dir);
  return CheckContent(lib);
}

std::vector<std::string> CheckContent(Library& lib) {
  std::vector<std::string> problems;
  // Several scenes can reach the same broken template, so an identical message is kept once, in
  // order of discovery.
  auto add = [&](const std::string& m) {
    if (std::find(problems.begin(), problems.end(), m) == problems.end()) problems.push_back(m);
  };
  const fs::path& dir = lib.dir();
  try {
    std::string error;
    // build.json and every other build list beside it (build_<variant>.json), each with its scenes.
    std::vector<std::string> lists{"build.json"};
    std::error_code lec;
    // Lists the disk itself, whatever reader the library uses. An error just ends the loop, and
    // build.json is still tried below.
    for (fs::directory_iterator it(dir, fs::directory_options::skip_permission_denied, lec), end; !lec && it != end;
         it.increment(lec)) {
      std::string n = it->path().filename().string();
      // A prefix test: "build_demo.json" matches, "rebuild_demo.json" does not.
      if (n.rfind("build_", 0) == 0 && it->path().extension() == ".json") lists.push_back(n);
    }
    // Directory order is unspecified, so sorting keeps the report stable; the first element is
    // left out to keep build.json in front.
    std::sort(lists.begin() + 1, lists.end());
    for (const auto& list : lists) {
      std::vector<Entry> entries;
      // File reading is left to Load below, which reports a missing scene itself. Entries read
      // before a fault in the list are still checked.
      if (!ReadBuildList(lib, false, entries, error, list)) add(error);
      for (const auto& e : entries)
        if (auto r = lib.Load(e.file, FileRole::Scene); !r) add(r.error());
    }
    for (const auto& name : ListShowcases(dir))
      if (auto r = lib.Load("showcase/" + name + ".json", FileRole::Scene); !r) add(r.error());
    if (!lib.CheckLayers(error)) add(error);
    std::vector<std::string> templates;
    std::error_code ec;
    const fs::path tdir = dir / "templates";
    // A missing templates folder is not a problem. If the listing breaks off midway, that is
    // reported and the files found so far are still loaded.
    if (fs::is_directory(tdir, ec)) {
      for (fs::recursive_directory_iterator it(tdir, fs::directory_options::skip_permission_denied, ec), end;
           !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json")
          templates.push_back(it->path().lexically_relative(dir).generic_string());
      if (ec) add(lib.Display("templates") + ": cannot be listed (" + ec.message() + ")");
    }
    std::sort(templates.begin(), templates.end());
    for (const auto& t : templates)
      if (auto r = lib.Load(t, FileRole::Template); !r) add(r.error());
  } catch (const std::exception& e) {
    // Problems found before the exception are kept and returned with this one.
    add(dir.generic_string() + ": the check stopped (" + e.what() + ")");
  }
  return problems;
}

// Looks only at the top level of the folder, unlike the recursive template search.
std::vector<std::string> ListShowcases(const fs::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(dir / "showcase", fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && it->path().extension() == ".json") names.push_back(it->path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

int RunContentCheck(const fs::path& dir, std::ostream& out) {
  auto problems = CheckContent(dir);
  for (const auto& p : problems) out << p << '\n';
  if (problems.empty()) {
    out << "content: " << dir.generic_string() << ": all well\n";
    return 0;
  }
  out << "content: " << dir.generic_string() << ": " << problems.size() << (problems.size() == 1 ? " problem" : " problems")
      << '\n';
  // The summary line follows the individual problems, and their number does not affect the exit
  // code.
  return 2;
}

}  // namespace sm::content
