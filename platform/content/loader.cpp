/*
 * Loads a file and everything it reaches in two passes. Lay parses a file and flattens its objects
 * into one node list, recursing into instanced templates, whose finished lists are copied in; Run
 * then walks order_ and lets Check verify the field values each file wrote. Checking can call
 * Template, which lays out more files and lengthens that queue. New files wait in pending_ and
 * move to the library together once all have passed. A step that fails leaves its message in the
 * shared error string and returns false or null, which ends the load.
 */
#include "platform/content/loader.h"

#include <algorithm>

#include "platform/core/text_check.h"
#include "platform/core/transform.h"

namespace sm::content {
namespace {

const char* RoleName(FileRole r) { return r == FileRole::Scene ? "scene" : "template"; }

std::string Got(const Json& j) { return ", got " + Describe(j); }

constexpr std::string_view OBJECT_KEYS[] = {
    "name", "tag", "layer", "active", "transform", "components", "children", "instance", "overrides"};

std::string ObjectKeyList() {
  std::vector<std::string> k;
  for (auto s : OBJECT_KEYS) k.emplace_back(s);
  return JoinNames(k);
}

// "Type" or "Type[2]" (the third component of that type).
bool SplitIndexed(const std::string& key, std::string& name, int& index) {
  // Without a closing bracket the whole key is the name, and -1 means that no index was given.
  index = -1;
  name = key;
  if (key.empty() || key.back() != ']') return true;
  size_t open = key.rfind('[');
  // Refuses a missing "[" and empty brackets. For "Body[2]" `open` is 4 and 6 > 6 is false, so it
  // passes; for "Body[]" 6 > 5 is true.
  if (open == std::string::npos || open + 2 > key.size() - 1) return false;
  int v = 0;
  for (size_t i = open + 1; i + 1 < key.size(); ++i) {
    // The bound is tested before each multiplication, so `v` never exceeds 1000009 and cannot
    // overflow an int.
    if (key[i] < '0' || key[i] > '9' || v > 100000) return false;
    v = v * 10 + (key[i] - '0');
  }
  name = key.substr(0, open);
  index = v;
  return true;
}

}  // namespace

// Gives mutable access to files of the current load only; those already in the library are not
// found here, which is how Check knows to leave them alone.
FileData* Loader::Pending(const std::string& file) {
  auto it = pending_.find(file);
  return it == pending_.end() ? nullptr : it->second.get();
}

Result<const FileData*> Loader::Run(std::string_view file, FileRole role) {
  std::string norm, error;
  if (!NormalizeFile(file, norm, error)) return Result<const FileData*>::Fail(lib_.Display(file) + ": " + error);
  const FileData* f = nullptr;
  try {
    // The loop below goes by position and rereads the size each round because Check can append to
    // order_.
    f = Lay(norm, role, error);
    // Checking may reach new templates through references; they join the end of the queue.
    for (size_t i = 0; f && i < order_.size(); ++i)
      if (!Check(*order_[i], error)) f = nullptr;
  } catch (const std::exception& e) {
    // Only resource exhaustion gets here; the limits should make it unreachable.
    error = lib_.Display(norm) + ": cannot be loaded (" + e.what() + ")";
    f = nullptr;
  }
  if (!f) return Result<const FileData*>::Fail(error);
  // Only the owning pointers move. The FileData objects stay at their addresses, so `f` and the
  // file, layer and index pointers between them remain valid.
  for (auto& [name, data] : pending_) lib_.files_[name] = std::move(data);
  return Result<const FileData*>::Ok(f);
}

// Returns the one laid-out copy of a file, reading it only if neither the library nor this load
// has it. Any number of instances and references therefore share the same FileData.
const FileData* Loader::Lay(const std::string& file, FileRole role, std::string& error) {
  const FileData* known = lib_.Find(file);
  if (!known) known = Pending(file);
  if (known) {
    // A file in this state is still on stack_, so reaching it again means that it instances
    // itself. If a.json instances b.json and b.json instances a.json, the message reads a.json ->
    // b.json -> a.json, each with the folder in front.
    if (known->state == FileData::State::Laying) {
      std::string chain;
      auto from = std::find(stack_.begin(), stack_.end(), file);
      for (auto it = from; it != stack_.end(); ++it) chain += lib_.Display(*it) + " -> ";
      error = "template cycle: " + chain + lib_.Display(file);
      return nullptr;
    }
    if (known->role != role) {
      error = known->display + ": is a " + RoleName(known->role) + " file; a " + RoleName(role) + " was expected";
      return nullptr;
    }
    return known;
  }
  // stack_ is empty for the first file, so a limit of 2 allows that file plus two levels of
  // templates inside it. A template reached by reference during checking also starts from an empty
  // stack.
  if (int(stack_.size()) > lib_.limits().maxTemplateDepth) {
    error = lib_.Display(file) + ": templates are instanced inside each other more than " +
            std::to_string(lib_.limits().maxTemplateDepth) + " deep";
    return nullptr;
  }
  std::string text, why;
  if (!lib_.ReadFile(file, text, error)) return nullptr;
  auto owned = std::make_unique<FileData>();
  FileData& f = *owned;
  f.file = file;
  f.display = lib_.Display(file);
  f.role = role;
  if (!ParseJson(text, lib_.limits().maxJsonDepth, f.doc, why)) {
    error = f.display + ": " + why;
    return nullptr;
  }
  // Frees the raw text before nested templates are read, so a deep chain does not hold every file
  // twice. Node names point into the parsed document, not into this text.
  text = std::string();
  // Registered before its objects are laid out; otherwise a template cycle would recurse instead
  // of being found as Laying.
  pending_[file] = std::move(owned);
  order_.push_back(&f);

  stack_.push_back(file);
  ValueContext vc;
  vc.file = &f;
  vc.error = &error;
  JsonPath p;
  // A file of the other kind would fail on its first key; say what it is instead.
  const bool looksLikeScene = f.doc.is_object() && f.doc.contains("objects") && !f.doc.contains("name");
  bool ok = false;
  if (role == FileRole::Template && looksLikeScene)
    Fail(vc, p, "this is a scene file ({\"objects\": [...]}); a template file holds one object");
  else if (role == FileRole::Scene && f.doc.is_object() && f.doc.contains("name") && !f.doc.contains("objects"))
    Fail(vc, p, "this is a template file (one object); a scene file is {\"objects\": [...]}");
  else
    ok = role == FileRole::Scene ? LayScene(f, vc) : LayObject(f, vc, f.doc, p, -1);
  stack_.pop_back();
  if (!ok) return nullptr;
  // The index keeps a pointer to the node list and hashes of its paths, so no node may be added or
  // renamed after this.
  f.index.Build(f.nodes);
  f.state = FileData::State::Laid;
  return &f;
}

bool Loader::LayScene(FileData& f, ValueContext& vc) {
  JsonPath p;
  const char* form = "expected a scene: an object {\"objects\": [...]}";
  if (!f.doc.is_object()) return Fail(vc, p, form + Got(f.doc));
  std::string bad;
  if (!OnlyKeys(f.doc, {"objects"}, bad)) return Fail(vc, p, "unknown key \"" + bad + "\"; " + form);
  if (!f.doc.contains("objects")) return Fail(vc, p, std::string("missing \"objects\"; ") + form);
  PathScope s(p, "objects");
  const Json& objs = f.doc["objects"];
  if (!objs.is_array()) return Fail(vc, p, "expected an array of objects" + Got(objs));
  for (size_t i = 0; i < objs.size(); ++i) {
    PathScope e(p, i);
    if (!LayObject(f, vc, objs[i], p, -1)) return false;
  }
  return true;
}

// Adds first and compares afterwards, so a total equal to the limit is still accepted. Instanced
// templates add their full weight for each instance, which bounds files that multiply through
// nesting.
bool Loader::AddWeight(FileData& f, ValueContext& vc, const JsonPath& p, size_t w) {
  f.weight += w;
  if (f.weight <= lib_.limits().maxWeight) return true;
  return Fail(vc, p, "the file is too large: more than " + std::to_string(lib_.limits().maxWeight) +
                         " values after instancing");
}

bool Loader::LayObject(FileData& f, ValueContext& vc, const Json& j, JsonPath& p, int parent) {
  if (!j.is_object()) return Fail(vc, p, "expected an object {\"name\": ..., \"components\": [...]}" + Got(j));
  std::string bad;
  if (!OnlyKeys(j, OBJECT_KEYS, bad))
    return Fail(vc, p, "unknown key \"" + bad + "\" (an object has " + ObjectKeyList() + ")");
  const int depth = parent < 0 ? 0 : f.nodes[size_t(parent)].depth + 1;
  // Depth starts at 0, so a limit of 3 permits depths 0, 1 and 2.
  if (depth >= lib_.limits().maxHierarchyDepth)
    return Fail(vc, p, "objects are nested more than " + std::to_string(lib_.limits().maxHierarchyDepth) + " deep");
  // Kept as an index because laying children grows the node list and can move its elements.
  const int node = int(f.nodes.size());  // the object itself, or the root of the instance
  const FileData* instanceOf = nullptr;
  if (j.contains("instance")) {
    if (!LayInstance(f, vc, j, p, parent, depth, instanceOf)) return false;
  } else {
    if (j.contains("overrides")) {
      PathScope s(p, "overrides");
      return Fail(vc, p, "\"overrides\" belong to an instance (add \"instance\": template file)");
    }
    // An instance may leave the name out, since the copied template root already has one.
    if (!j.contains("name")) return Fail(vc, p, "missing \"name\"");
    if (f.nodes.size() >= lib_.limits().maxObjects)
      return Fail(vc, p, "more than " + std::to_string(lib_.limits().maxObjects) + " objects after instancing");
    if (!AddWeight(f, vc, p, 1)) return false;
    NodeData n;
    n.parent = parent;
    n.depth = depth;
    f.nodes.push_back(std::move(n));
    f.height = std::max(f.height, depth);
  }
  // For an instance these values replace what the template's root had; keys that are absent leave
  // the copied values alone.
  for (const char* key : {"name", "tag", "layer", "active", "transform"})
    if (j.contains(key) && !ReadProp(f, vc, key, j[key], p, node)) return false;
  // Runs after the instance's own properties, so an override of the root wins over them. It also
  // runs before components are added, so a type named in an override is looked up among the
  // template's components only.
  if (instanceOf && j.contains("overrides") && !ApplyOverrides(f, vc, *instanceOf, node, j["overrides"], p))
    return false;
  if (j.contains("components") && !ReadComponents(f, vc, j["components"], p, node)) return false;
  if (j.contains("children")) {
    PathScope s(p, "children");
    const Json& ch = j["children"];
    if (!ch.is_array()) return Fail(vc, p, "expected an array of objects" + Got(ch));
    for (size_t i = 0; i < ch.size(); ++i) {
      PathScope e(p, i);
      if (!LayObject(f, vc, ch[i], p, node)) return false;
    }
  }
  return true;
}

// Appends a copy of the template's whole node list below `parent`. A template file holds one
// object, so its root is the first node appended and the rest follow in the same order, parents
// still before children.
bool Loader::LayInstance(FileData& f, ValueContext& vc, const Json& j, JsonPath& p, int parent, int depth,
                         const FileData*& out) {
  PathScope s(p, "instance");
  const Json& name = j["instance"];
  if (!name.is_string()) return Fail(vc, p, "expected a template file name" + Got(name));
  std::string norm, why;
  if (!NormalizeFile(name.get_ref<const std::string&>(), norm, why)) return Fail(vc, p, why);
  const FileData* t = Lay(norm, FileRole::Template, *vc.error);
  if (!t) {
    *vc.error += " (instanced at " + f.display + ": " + p.str() + ")";
    return false;
  }
  const Limits& lim = lib_.limits();
  // The object, depth and weight limits are all tested before copying, so an oversized instance
  // costs no memory for nodes.
  if (f.nodes.size() + t->nodes.size() > lim.maxObjects)
    return Fail(vc, p, "more than " + std::to_string(lim.maxObjects) + " objects after instancing");
  // The deepest copied node lands at `depth` plus the template's height. At depth 2 with height 1
  // that is 3, which a limit of 3 refuses.
  if (depth + t->height >= lim.maxHierarchyDepth)
    return Fail(vc, p, "objects are nested more than " + std::to_string(lim.maxHierarchyDepth) + " deep");
  if (!AddWeight(f, vc, p, t->weight)) return false;
  // Copy the template's laid-out objects; its layers keep resolving their paths in the template, now shifted.
  const int root = int(f.nodes.size());
  f.nodes.reserve(f.nodes.size() + t->nodes.size());
  for (const NodeData& src : t->nodes) {
    NodeData n = src;
    // With the copy starting at 5, a template node whose parent was 0 gets parent 5, and the
    // template's root hangs under the instance's own parent.
    n.parent = src.parent < 0 ? parent : src.parent + root;
    n.depth = src.depth + depth;
    // Shifts add up over nested instances: a layer with base 0 copied in at 5 gets base 5, and if
    // that list is then copied in at 10, base 15. The base thus keeps pointing at object 0 of the
    // file that wrote the layer.
    for (auto& c : n.comps)
      for (auto& l : c.layers) l.base += root;
    f.nodes.push_back(std::move(n));
  }
  f.height = std::max(f.height, depth + t->height);
  // Listed once however many instances there are, since Check needs each template only once.
  if (std::find(f.instanced.begin(), f.instanced.end(), t) == f.instanced.end()) f.instanced.push_back(t);
  out = t;
  return true;
}

// Serves both an object's own keys and overrides. It writes straight into the node, so whichever
// call comes last decides the value.
bool Loader::ReadProp(FileData& f, ValueContext& vc, const std::string& key, const Json& v, JsonPath& p, int node) {
  PathScope s(p, key);
  NodeData& n = f.nodes[size_t(node)];
  if (key == "name") {
    if (!v.is_string()) return Fail(vc, p, "expected a string" + Got(v));
    // Stores a view of the string inside the parsed document, so that document must stay
    // unmodified for as long as the nodes are used.
    n.name = v.get_ref<const std::string&>();
  } else if (key == "tag") {
    if (!v.is_string()) return Fail(vc, p, "expected a string" + Got(v));
    n.tag = v.get_ref<const std::string&>();
  } else if (key == "active") {
    if (!v.is_boolean()) return Fail(vc, p, "expected true or false" + Got(v));
    n.active = v.get<bool>();
  } else if (key == "layer") {
    if (v.is_string()) {
      std::string why;
      if (!lib_.LayerNumber(v.get_ref<const std::string&>(), n.layer, why)) return Fail(vc, p, why);
    } else if (v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() <= 31) {
      n.layer = int(v.get<int64_t>());
    } else {
      return Fail(vc, p, "expected a layer name or a number 0..31" + Got(v));
    }
  } else {  // transform
    return ReadTransform(vc, v, p, n);
  }
  return true;
}

// Parts that are not given keep their present values, so an override with only "position" leaves
// the template's rotation and scale in place.
bool Loader::ReadTransform(ValueContext& vc, const Json& j, JsonPath& p, NodeData& n) {
  const char* form = "expected {\"position\": [x, y, z], \"rotation\": [x, y, z] or {\"x\", \"y\", \"z\", \"w\"}, "
                     "\"scale\": [x, y, z] or a number}";
  if (!j.is_object()) return Fail(vc, p, form + Got(j));
  std::string bad;
  if (!OnlyKeys(j, {"position", "rotation", "scale"}, bad)) return Fail(vc, p, "unknown key \"" + bad + "\"; " + form);
  if (j.contains("position")) {
    PathScope s(p, "position");
    if (!ReadValue(j["position"], OpsOf<Vec3>(), &n.position, vc, p)) return false;
  }
  if (j.contains("rotation")) {
    PathScope s(p, "rotation");
    if (!ReadValue(j["rotation"], OpsOf<Quat>(), &n.rotation, vc, p)) return false;
  }
  if (j.contains("scale")) {
    PathScope s(p, "scale");
    const Json& sc = j["scale"];
    // A single number scales all axes: 2 becomes (2, 2, 2).
    if (sc.is_number()) {
      float k = 1;
      if (!ReadValue(sc, OpsOf<float>(), &k, vc, p)) return false;
      n.scale = Vec3(k);
    } else if (!ReadValue(sc, OpsOf<Vec3>(), &n.scale, vc, p)) {
      return false;
    }
  }
  return true;
}

bool Loader::ReadComponents(FileData& f, ValueContext& vc, const Json& j, JsonPath& p, int node) {
  PathScope s(p, "components");
  const char* form = "expected a component {\"type\": name, \"enabled\": bool, \"fields\": {...}}";
  if (!j.is_array()) return Fail(vc, p, "expected an array of components" + Got(j));
  for (size_t i = 0; i < j.size(); ++i) {
    PathScope e(p, i);
    const Json& c = j[i];
    std::string bad;
    if (!c.is_object()) return Fail(vc, p, form + Got(c));
    if (!OnlyKeys(c, {"type", "enabled", "fields"}, bad)) return Fail(vc, p, "unknown key \"" + bad + "\"; " + form);
    if (!c.contains("type")) return Fail(vc, p, std::string("missing \"type\"; ") + form);
    CompData cd;
    {
      PathScope t(p, "type");
      if (!c["type"].is_string()) return Fail(vc, p, "expected a component type name" + Got(c["type"]));
      const std::string& name = c["type"].get_ref<const std::string&>();
      cd.type = FindType(name);
      if (!cd.type) return Fail(vc, p, "unknown component type '" + Printable(name) + "'");
      if (cd.type == &Transform::StaticType())
        return Fail(vc, p, "every object has its Transform already; set it with the object's \"transform\"");
      // A type without a `create` entry can still be named by references as a base, but no object
      // can carry it as its own component.
      if (!cd.type->create) return Fail(vc, p, "the component type " + name + " cannot be created (it is abstract)");
    }
    if (c.contains("enabled")) {
      PathScope t(p, "enabled");
      if (!c["enabled"].is_boolean()) return Fail(vc, p, "expected true or false" + Got(c["enabled"]));
      cd.enabled = c["enabled"].get<bool>();
    }
    // One for the component itself, with its fields counted separately below. Fields of {"speed":
    // 3} weigh 2, one for the object and one for the number, so that component costs 3.
    if (!AddWeight(f, vc, p, 1)) return false;
    if (c.contains("fields")) {
      PathScope t(p, "fields");
      const Json& fields = c["fields"];
      if (!fields.is_object()) return Fail(vc, p, "expected an object: field name -> value" + Got(fields));
      if (!AddWeight(f, vc, p, Weight(fields))) return false;
      // The deque does not move its elements when it grows, so the pointer stored in the component
      // stays good. Field values are only recorded here; Check reads them later.
      LayerSrc& src = f.layers.emplace_back();
      src.fields = &fields;
      src.jsonPath = p.str();
      src.file = &f;
      src.type = cd.type;
      // Base 0, because the layer was written by the file whose list is being built.
      cd.layers.push_back({&src, 0});
    }
    f.nodes[size_t(node)].comps.push_back(std::move(cd));
  }
  return true;
}

bool Loader::ApplyOverrides(FileData& f, ValueContext& vc, const FileData& t, int root, const Json& j, JsonPath& p) {
  PathScope s(p, "overrides");
  if (!j.is_object())
    return Fail(vc, p, "expected an object: object path in the template -> {component type: {field: value}}" + Got(j));
  // nlohmann::json keeps object keys sorted by default, so overrides are applied in key order and
  // not in the order written.
  for (const auto& [path, body] : j.items()) {
    PathScope k(p, path);
    std::vector<int> found;
    std::string missing;
    // An empty path means the template's root, which is node 0. Other paths start below it, so the
    // root's own name is not part of them.
    if (path.empty())
      found.push_back(0);
    else
      t.index.Find(path, 0, found, missing);
    if (found.empty())
      return Fail(vc, p, "the template " + t.display + " has no object at '" + path + "' (below its root" +
                             (missing != path ? ", nothing at '" + missing + "')" : std::string(")")));
    if (found.size() > 1)
      return Fail(vc, p, "the path '" + path + "' names " + std::to_string(found.size()) + " objects in " + t.display +
                             "; an override needs exactly one");
    // Positions in the template's list turn into positions in this file's list by adding the
    // instance's root, because the copy is contiguous and in the same order.
    const int node = root + found[0];
    if (!body.is_object())
      return Fail(vc, p, "expected an object: component type -> {field: value} (or tag, layer, active, transform)" +
                             Got(body));
    for (const auto& [key, v] : body.items()) {
      // These are applied to the node at once, whereas component fields only become a further
      // layer.
      if (key == "active" || key == "tag" || key == "layer" || key == "transform") {
        if (!ReadProp(f, vc, key, v, p, node)) return false;
        continue;
      }
      PathScope c(p, key);
      if (key == "name" || key == "children" || key == "components" || key == "instance" || key == "overrides")
        return Fail(vc, p, "an override cannot change \"" + key + "\"; it sets values of the template's objects");
      std::string typeName;
      int index = -1;
      if (!SplitIndexed(key, typeName, index))
        return Fail(vc, p, "expected a component type, or Type[n] for the n-th of that type");
      const TypeInfo* type = FindType(typeName);
      if (!type) return Fail(vc, p, "unknown component type '" + typeName + "'");
      if (type == &Transform::StaticType()) return Fail(vc, p, "set the Transform with \"transform\"");
      std::vector<const TypeInfo*> cands;
      // Transform is left out here, so the position PickComponent returns can be used directly on
      // `comps`.
      for (const auto& cd : f.nodes[size_t(node)].comps) cands.push_back(cd.type);
      std::string why;
      int pick = PickComponent(cands, *type, "", index, why);
      if (pick < 0) return Fail(vc, p, "the object '" + path + "' " + why);
      CompData& cd = f.nodes[size_t(node)].comps[size_t(pick)];
      if (!v.is_object()) return Fail(vc, p, "expected an object: field name -> value" + Got(v));
      // Takes effect now, but the key stays among the recorded fields; the isOverride flag set
      // below marks the layer as one where it is allowed.
      if (v.contains("$enabled")) {
        PathScope e(p, "$enabled");
        if (!v["$enabled"].is_boolean()) return Fail(vc, p, "expected true or false" + Got(v["$enabled"]));
        cd.enabled = v["$enabled"].get<bool>();
      }
      if (!AddWeight(f, vc, p, Weight(v))) return false;
      LayerSrc& src = f.layers.emplace_back();
      src.fields = &v;
      src.jsonPath = p.str();
      src.file = &f;
      // The component's actual type, which may be derived from the type named in the key, so its
      // fields are looked up on the real type.
      src.type = cd.type;
      src.isOverride = true;
      // Added after the layers copied from the template, so its values are applied later and
      // replace theirs.
      cd.layers.push_back({&src, 0});
    }
  }
  return true;
}

// Fetches a template that a field value refers to and records it for the file being checked. It
// lays the file out but does not check it; the queue in Run does that, so templates may refer to
// themselves or to each other without endless recursion.
const FileData* Loader::Template(std::string_view file, std::string& error) {
  std::string norm;
  if (!NormalizeFile(file, norm, error)) return nullptr;
  const FileData* t = Lay(norm, FileRole::Template, error);
  if (!t) return nullptr;
  // Only the first file to refer to it is noted, and only while the template belongs to this load.
  if (FileData* pending = Pending(norm); pending && pending->via.empty() && checking_)
    pending->via = checking_->display;
  if (refSet_.insert(t).second) refs_.push_back(t);
  return t;
}

bool Loader::Check(FileData& f, std::string& error) {
  // Happens when an earlier file in the queue instanced this one and had it checked already.
  if (f.state == FileData::State::Checked) return true;
  // Instanced templates first: their references become this file's too.
  for (const FileData* t : f.instanced)
    if (FileData* pt = Pending(t->file); pt && !Check(*pt, error)) {
      error += " (instanced in " + f.display + ")";
      return false;
    }
  // Set only after the loop above, because those nested Check calls use the same three members and
  // would overwrite this file's references.
  checking_ = &f;
  refs_.clear();
  refSet_.clear();
  ValueContext vc;
  vc.file = &f;
  vc.linker = this;
  vc.error = &error;
  for (const LayerSrc& src : f.layers) {
    if (!ReadLayer(src, nullptr, vc)) {
      if (!f.via.empty()) error += " (referred to by " + f.via + ")";
      checking_ = nullptr;
      return false;
    }
  }
  // Copied objects carry the template's field values, so whatever those refer to is needed here as
  // well. The set keeps each template listed once, in the order first seen.
  for (const FileData* t : f.instanced)
    for (const FileData* r : t->refs)
      if (refSet_.insert(r).second) refs_.push_back(r);
  f.refs = refs_;
  checking_ = nullptr;
  f.state = FileData::State::Checked;
  return true;
}

}  // namespace sm::content
