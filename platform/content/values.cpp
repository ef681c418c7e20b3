/*
 * Reads parsed JSON into typed C++ fields, or just checks it when the destination pointer is null,
 * so checking and building follow the same rules. ReadLayer matches the keys of one component's
 * layer to its fields, and ReadValue picks a reader by the field's kind, calling itself for lists
 * and records. Readers share a ValueContext and a JsonPath; a PathScope adds a step while a nested
 * value is read, so an error can name the exact spot. The first failure ends the read. Before
 * references are built, the context's object and component tables must hold entries for the file's
 * nodes.
 */
#include "platform/content/values.h"

#include <cfloat>
#include <climits>
#include <cmath>

#include "platform/core/object.h"

namespace sm::content {
namespace {

std::string Got(const Json& j) { return ", got " + Describe(j); }

// A string value as written, shortened for messages.
std::string Quoted(const Json& j) {
  // dump() keeps the quotes and escapes. Past 48 characters the shortened text has lost its
  // closing quote, so one is put back.
  std::string s = j.dump();
  return s.size() > 48 ? Clip(s, 44) + "\"" : s;
}

// Takes whole numbers in any JSON spelling: 3 and 3.0 both give 3, while 3.5 fails. The unsigned
// test must come first, because is_number_integer() is also true for unsigned values and a huge
// one would wrap when read as int64_t. `v` is left alone on failure.
bool ToInt(const Json& j, int& v) {
  if (j.is_number_unsigned()) {
    auto u = j.get<uint64_t>();
    if (u > uint64_t(INT_MAX)) return false;
    v = int(u);
    return true;
  }
  if (j.is_number_integer()) {
    auto s = j.get<int64_t>();
    if (s < INT_MIN || s > INT_MAX) return false;
    v = int(s);
    return true;
  }
  if (j.is_number_float()) {
    double d = j.get<double>();
    // The range is tested before the cast, since converting an out-of-range double to int is
    // undefined. Writing it as a negated "inside the range" makes NaN fail too.
    if (!(d >= double(INT_MIN) && d <= double(INT_MAX)) || d != std::floor(d)) return false;
    v = int(d);
    return true;
  }
  return false;
}

// Compares as a double before narrowing: 1e39 is refused because it exceeds FLT_MAX, but digits
// beyond float precision are simply rounded away.
bool ToFloat(const Json& j, float& v) {
  if (!j.is_number()) return false;
  double d = j.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > double(FLT_MAX)) return false;
  v = float(d);
  return true;
}

bool ReadInt(const Json& j, int* dst, ValueContext& ctx, JsonPath& p) {
  int v = 0;
  if (!ToInt(j, v)) return Fail(ctx, p, "expected an integer in -2147483648..2147483647" + Got(j));
  if (dst) *dst = v;
  return true;
}

// A number as before, or the layers by name, so that content does not spell bit patterns.
bool ReadLayerMask(const Json& j, int* dst, ValueContext& ctx, JsonPath& p) {
  // A bare number is the whole mask, but a number inside a list is a layer index: 5 sets bits 0
  // and 2, while [5] sets bit 5 and gives 32.
  if (!j.is_array()) {
    int v = 0;
    if (!ToInt(j, v)) return Fail(ctx, p, "expected a list of layer names or an integer mask" + Got(j));
    if (dst) *dst = v;
    return true;
  }
  uint32_t mask = 0;
  for (size_t i = 0; i < j.size(); ++i) {
    PathScope s(p, i);
    const Json& e = j[i];
    int layer = 0;
    // Stricter than ToInt: a float such as 3.0 is not accepted as an index. An integer outside
    // 0..31 fails this test, is not a string either, and so ends in the error of the next branch.
    if (e.is_number_integer() && e.get<int64_t>() >= 0 && e.get<int64_t>() <= 31) {
      layer = int(e.get<int64_t>());
    } else if (!e.is_string()) {
      return Fail(ctx, p, "expected a layer name or a number 0..31" + Got(e));
    } else {
      std::string why;
      // Names can be turned into numbers only through the linker; without one, a list of plain
      // indices still works.
      if (!ctx.linker) return Fail(ctx, p, "layer names are not known here");
      if (!ctx.linker->LayerNumber(e.get_ref<const std::string&>(), layer, why)) return Fail(ctx, p, why);
    }
    // OR makes a repeated layer harmless: [0, 3, 3] gives 1 | 8 = 9. The unsigned 1u keeps the
    // shift valid for layer 31, and a number from the linker has to lie in 0..31 as well.
    mask |= 1u << layer;
  }
  // With layer 31 set the stored int is negative; the bits are what counts.
  if (dst) *dst = int(mask);
  return true;
}

bool ReadFloat(const Json& j, float* dst, ValueContext& ctx, JsonPath& p) {
  float v = 0;
  if (!ToFloat(j, v)) return Fail(ctx, p, "expected a number within the range of a float" + Got(j));
  if (dst) *dst = v;
  return true;
}

// Needs exactly `n` elements and a non-null `out`. Numbers are stored as they are read, so a
// failure can leave `out` half filled; callers pass a local array and copy it to the field after
// success. `shape` is only text for the message.
bool ReadFloats(const Json& j, int n, float* out, ValueContext& ctx, JsonPath& p, const char* shape) {
  if (!j.is_array() || j.size() != size_t(n))
    return Fail(ctx, p, std::string("expected an array of ") + std::to_string(n) + " numbers " + shape + Got(j));
  for (int i = 0; i < n; ++i) {
    PathScope s(p, size_t(i));
    float v = 0;
    if (!ToFloat(j[size_t(i)], v)) return Fail(ctx, p, "expected a number" + Got(j[size_t(i)]));
    out[i] = v;
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ReadColor(const Json& j, Color* dst, ValueContext& ctx, JsonPath& p) {
  // Alpha starts at 1, so the forms with three components need not set it.
  float c[4] = {0, 0, 0, 1};
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    // The length is tested before s[0] is touched, and the scan below proves that each remaining
    // character is a hex digit, so the decoding can use HexDigit without looking for -1.
    bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#';
    for (size_t i = 1; ok && i < s.size(); ++i) ok = HexDigit(s[i]) >= 0;
    if (!ok) return Fail(ctx, p, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"" + Got(j));
    // Each pair of digits becomes one component: "#FF8000" gives 255/255 = 1, 128/255 = about
    // 0.502 and 0. The loop stops at i = 3, where 1 + 2 * 3 reaches the size of 7, and alpha keeps
    // its default.
    for (size_t i = 0; 1 + 2 * i < s.size(); ++i)
      c[i] = float(HexDigit(s[1 + 2 * i]) * 16 + HexDigit(s[2 + 2 * i])) / 255.0f;
  } else if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    // Array components are taken as written, with no limit to 0..1, so [2, 0, 0] is a valid
    // colour.
    if (!ReadFloats(j, int(j.size()), c, ctx, p, "")) return false;
  } else {
    return Fail(ctx, p, "expected a colour [r, g, b], [r, g, b, a] or \"#RRGGBB[AA]\"" + Got(j));
  }
  if (dst) *dst = Color(c[0], c[1], c[2], c[3]);
  return true;
}

bool ReadQuat(const Json& j, Quat* dst, ValueContext& ctx, JsonPath& p) {
  Quat q;
  if (j.is_array()) {
    float e[3];
    if (!ReadFloats(j, 3, e, ctx, p, "(Euler degrees [x, y, z])")) return false;
    q = math::Euler(Vec3(e[0], e[1], e[2]));
  } else if (j.is_object()) {
    std::string bad;
    // No foreign key and a size of 4 together mean that all four keys are present. The j[keys[i]]
    // lookups below depend on this, as indexing a const object by an absent key is undefined.
    if (!OnlyKeys(j, {"x", "y", "z", "w"}, bad) || j.size() != 4)
      return Fail(ctx, p, "expected a quaternion {\"x\", \"y\", \"z\", \"w\"} (all four)");
    float v[4];
    const char* keys[4] = {"x", "y", "z", "w"};
    for (int i = 0; i < 4; ++i) {
      PathScope s(p, keys[i]);
      if (!ToFloat(j[keys[i]], v[i])) return Fail(ctx, p, "expected a number" + Got(j[keys[i]]));
    }
    // The constructor takes w first, while `v` holds x, y, z, w.
    q = Quat(v[3], v[0], v[1], v[2]);
    float len = std::sqrt(glm::dot(q, q));
    // Guards the division: a length near zero has no direction, and components around 1e30
    // overflow to infinity when squared. The negated comparison also catches NaN.
    if (!(len > 1e-6f) || !std::isfinite(len)) return Fail(ctx, p, "the quaternion has no usable length");
    // Content need not be normalised: x, y, z = 0 with w = 2 becomes w = 1.
    q = q / len;
  } else {
    return Fail(ctx, p, "expected a rotation: Euler degrees [x, y, z] or a quaternion {\"x\", \"y\", \"z\", \"w\"}" + Got(j));
  }
  if (dst) *dst = q;
  return true;
}

std::string Members(const EnumInfo& e) {
  std::vector<std::string> names;
  for (const auto& i : e.items) names.push_back(i.name);
  return JoinNames(names);
}

bool ReadEnum(const Json& j, const ValueOps& ops, void* dst, ValueContext& ctx, JsonPath& p) {
  const EnumInfo& e = *ops.enumInfo;
  // Reads one member name into `v`. It reports through the shared path, so inside the list loop
  // the error carries the element's index.
  auto one = [&](const Json& name, int& v) {
    if (!name.is_string())
      return Fail(ctx, p, "expected the name of a member (one of " + Members(e) + ")" + Got(name));
    if (!e.Find(name.get_ref<const std::string&>(), v))
      return Fail(ctx, p, "unknown member " + Quoted(name) + "; expected one of " + Members(e));
    return true;
  };
  int value = 0;
  // A flags enum takes a list, whose members are ORed (values 1 and 4 give 5, an empty list gives
  // 0), or a single name, which falls through to the last branch. Other enums take a single name
  // only.
  if (e.flags && j.is_array()) {
    for (size_t i = 0; i < j.size(); ++i) {
      PathScope s(p, i);
      int v = 0;
      if (!one(j[i], v)) return false;
      value |= v;
    }
  } else if (e.flags && !j.is_string()) {
    return Fail(ctx, p, "expected a list of member names (of " + Members(e) + ")" + Got(j));
  } else if (!one(j, value)) {
    return false;
  }
  // Goes through setInt because the enum's own C++ type is not known here.
  if (dst) ops.setInt(dst, value);
  return true;
}

// One object of the file by path; a reference needs exactly one.
bool ResolveOne(const std::string& path, int& index, ValueContext& ctx, JsonPath& p) {
  if (path.empty()) return Fail(ctx, p, "an object path cannot be empty (use null for none)");
  std::vector<int> found;
  std::string missing;
  ctx.file->index.Find(path, -1, found, missing);
  if (found.empty()) {
    std::string m = "no object at path '" + path + "'";
    // Adds the part of the path that could not be found when it differs from the whole, which
    // shows where the lookup stopped.
    if (missing != path) m += " (nothing at '" + missing + "')";
    return Fail(ctx, p, m);
  }
  // Several objects can share a path. Taking the first would make the reference depend on their
  // order, so this is an error. On success `index` is a node number within the file, not yet
  // shifted by ctx.base.
  if (found.size() > 1)
    return Fail(ctx, p, "the path '" + path + "' names " + std::to_string(found.size()) +
                            " objects; a reference needs exactly one");
  index = found[0];
  return true;
}

bool ReadRef(const Json& j, const ValueOps& ops, void* dst, ValueContext& ctx, JsonPath& p) {
  const bool isComp = ops.kind == ValueKind::ComponentRef;
  // Null for an object reference; the uses of `want` below all come after a test of isComp.
  const TypeInfo* want = isComp ? &ops.refType() : nullptr;
  const char* forms = isComp ? "expected an object path, {\"object\": path, \"component\": type}, "
                               "{\"template\": file} or null"
                             : "expected an object path, {\"template\": file} or null";
  if (j.is_null()) {
    if (dst) (void)ops.setRef(dst, nullptr);
    return true;
  }
  std::string path, tmpl, typeName;
  // -1 stands for "no index given"; an index from content must be 0 or more.
  int index = -1;
  if (j.is_string()) {
    path = j.get<std::string>();
  } else if (j.is_object()) {
    std::string bad;
    bool keysOk = isComp ? OnlyKeys(j, {"object", "template", "component", "index"}, bad)
                         : OnlyKeys(j, {"object", "template"}, bad);
    if (!keysOk) return Fail(ctx, p, "unknown key \"" + bad + "\"; " + forms);
    // The two sides are equal when both keys are present or both are absent, and either case is
    // refused.
    if (j.contains("object") == j.contains("template"))
      return Fail(ctx, p, std::string("give exactly one of \"object\" and \"template\"; ") + forms);
    const char* which = j.contains("object") ? "object" : "template";
    {
      PathScope s(p, which);
      if (!j[which].is_string()) return Fail(ctx, p, "expected a string" + Got(j[which]));
    }
    (j.contains("object") ? path : tmpl) = j[which].get<std::string>();
    if (j.contains("component")) {
      PathScope s(p, "component");
      if (!j["component"].is_string()) return Fail(ctx, p, "expected a component type name" + Got(j["component"]));
      typeName = j["component"].get<std::string>();
    }
    if (j.contains("index")) {
      PathScope s(p, "index");
      if (!ToInt(j["index"], index) || index < 0) return Fail(ctx, p, "expected an index 0, 1, ..." + Got(j["index"]));
    }
  } else {
    return Fail(ctx, p, forms + Got(j));
  }

  std::vector<const TypeInfo*> cands;
  std::string why;
  // The key is tested as well as the text, so that {"template": ""} is still handled as a template
  // and not as an empty object path. For a string value contains() is false.
  if (!tmpl.empty() || j.contains("template")) {
    PathScope s(p, "template");
    if (!ctx.linker) return Fail(ctx, p, "references to templates are not possible here");
    const FileData* t = ctx.linker->Template(tmpl, why);
    if (!t) return Fail(ctx, p, why);
    // TemplateRoot is called only with a destination, so a mere check works from the template's
    // laid-out data and asks for no built object.
    if (!isComp) {
      if (dst) (void)ops.setRef(dst, ctx.linker->TemplateRoot(*t));
      return true;
    }
    // Node 0 is the template's root. The choice is made on its types alone, so a wrong component
    // is reported during the check too.
    CandidateTypes(t->nodes[0], cands);
    if (PickComponent(cands, *want, typeName, index, why) < 0)
      return Fail(ctx, p, "the root object of template " + t->display + " " + why);
    if (dst) {
      // The built template is what the reference will point at; pick on it by the same rule.
      Object* root = ctx.linker->TemplateRoot(*t);
      // `real` and `cands` are filled in step, so the index picked from the types also selects the
      // live component. Components being destroyed are left out of both.
      std::vector<Component*> real;
      cands.clear();
      if (root)
        for (const auto& c : root->components())
          if (!c->isDestroying()) {
            real.push_back(c.get());
            cands.push_back(&c->GetType());
          }
      int k = PickComponent(cands, *want, typeName, index, why);
      if (k < 0) return Fail(ctx, p, "the root object of template " + t->display + " " + why);
      (void)ops.setRef(dst, real[size_t(k)]);
    }
    return true;
  }

  int node = 0;
  if (!ResolveOne(path, node, ctx, p)) return false;
  if (!isComp) {
    // ctx.base is where this file's nodes start in the shared table: with a base of 10, node 3 is
    // entry 13.
    if (dst) (void)ops.setRef(dst, (*ctx.objects)[size_t(ctx.base + node)]);
    return true;
  }
  CandidateTypes(ctx.file->nodes[size_t(node)], cands);
  int k = PickComponent(cands, *want, typeName, index, why);
  if (k < 0) return Fail(ctx, p, "the object '" + path + "' " + why);
  // `k` counts in the order of CandidateTypes, so the node's row in ctx.components must list its
  // components in that same order.
  if (dst) (void)ops.setRef(dst, (*ctx.components)[size_t(ctx.base + node)][size_t(k)]);
  return true;
}

std::string MethodNames(const TypeInfo& t) {
  std::vector<std::string> names;
  // Walks from the type up through its bases, so inherited methods are listed after its own.
  for (const TypeInfo* b = &t; b; b = b->base)
    for (const auto& m : b->methods) names.push_back(m.name);
  return names.empty() ? "none" : JoinNames(names);
}

// Checks a call completely while loading, but the type and method found here are used only for
// checking and for the argument's type. The EventCall keeps the object and the two names.
bool ReadCall(const Json& j, EventCall* out, ValueContext& ctx, JsonPath& p) {
  const char* form = "expected a call {\"object\": path, \"component\": type, \"method\": name[, \"argument\": value]}";
  std::string bad;
  if (!j.is_object()) return Fail(ctx, p, form + Got(j));
  if (!OnlyKeys(j, {"object", "component", "method", "argument"}, bad))
    return Fail(ctx, p, "unknown key \"" + bad + "\"; " + form);
  // Proves that the three keys exist and hold strings before references to them are taken below.
  for (const char* key : {"object", "component", "method"}) {
    if (!j.contains(key)) return Fail(ctx, p, std::string("missing \"") + key + "\"; " + form);
    PathScope s(p, key);
    if (!j[key].is_string()) return Fail(ctx, p, "expected a string" + Got(j[key]));
  }
  const std::string& path = j["object"].get_ref<const std::string&>();
  const std::string& typeName = j["component"].get_ref<const std::string&>();
  const std::string& methodName = j["method"].get_ref<const std::string&>();
  int node = 0;
  {
    PathScope s(p, "object");
    if (!ResolveOne(path, node, ctx, p)) return false;
  }
  // The same lookup Event::Invoke makes: the first component that is a `typeName`.
  const TypeInfo* type = FindType(typeName);
  if (!type) {
    PathScope s(p, "component");
    return Fail(ctx, p, "unknown component type '" + typeName + "'");
  }
  std::vector<const TypeInfo*> cands;
  CandidateTypes(ctx.file->nodes[size_t(node)], cands);
  const TypeInfo* actual = nullptr;
  // A derived component counts as a match, and the first in node order wins even if a later one
  // has exactly the named type.
  for (auto* c : cands)
    if (!actual && c->IsA(*type)) actual = c;
  if (!actual) {
    PathScope s(p, "component");
    std::vector<std::string> names;
    for (auto* c : cands) names.push_back(c->name);
    return Fail(ctx, p, "the object '" + path + "' has no component of type " + typeName + " (it has " +
                            JoinNames(names) + ")");
  }
  // Searched on the type actually found, not the one named, so a call that names a base type can
  // use a method of the derived component.
  const MethodInfo* m = actual->FindMethod(methodName);
  if (!m) {
    PathScope s(p, "method");
    return Fail(ctx, p, actual->name + " has no bindable method '" + methodName + "' (it has " +
                            MethodNames(*actual) + ")");
  }
  EventArg arg;
  const std::string argType = m->argType;
  // The argument must match the signature both ways: an extra one is refused just like a missing
  // one.
  if (argType.empty()) {
    if (j.contains("argument")) {
      PathScope s(p, "argument");
      return Fail(ctx, p, "the method " + methodName + " takes no argument");
    }
  } else {
    if (!j.contains("argument")) return Fail(ctx, p, "the method " + methodName + " needs a " + argType + " argument");
    PathScope s(p, "argument");
    const Json& a = j["argument"];
    if (argType == "bool") {
      if (!a.is_boolean()) return Fail(ctx, p, "expected true or false" + Got(a));
      arg = a.get<bool>();
    } else if (argType == "int") {
      int v = 0;
      if (!ReadInt(a, &v, ctx, p)) return false;
      arg = v;
    } else if (argType == "float") {
      float v = 0;
      if (!ReadFloat(a, &v, ctx, p)) return false;
      arg = v;
    } else if (argType == "string") {
      if (!a.is_string()) return Fail(ctx, p, "expected a string" + Got(a));
      arg = a.get<std::string>();
    } else {  // "Object"
      Ref<Object> r;
      // Reuses the field reader, so an object argument accepts a path, a template or null. In a
      // check it gets no destination and `r` stays unset, which is harmless as `arg` is then
      // dropped.
      if (!ReadRef(a, OpsOf<Ref<Object>>(), out ? &r : nullptr, ctx, p)) return false;
      arg = r;
    }
  }
  if (out) *out = EventCall{(*ctx.objects)[size_t(ctx.base + node)], typeName, methodName, std::move(arg)};
  return true;
}

bool ReadEvent(const Json& j, Event* dst, ValueContext& ctx, JsonPath& p) {
  if (!j.is_array()) return Fail(ctx, p, "expected a list of calls [{\"object\", \"component\", \"method\"}]" + Got(j));
  // Calls are gathered apart and moved in once every one has been read, so a bad call leaves the
  // event as it was. Success replaces the old calls, and an empty list clears them.
  std::vector<EventCall> calls(dst ? j.size() : 0);
  for (size_t i = 0; i < j.size(); ++i) {
    PathScope s(p, i);
    if (!ReadCall(j[i], dst ? &calls[i] : nullptr, ctx, p)) return false;
  }
  if (dst) dst->calls = std::move(calls);
  return true;
}

std::string FieldNames(std::span<const FieldInfo> fields) {
  std::vector<std::string> names;
  for (const auto& f : fields) names.push_back(f.name);
  return names.empty() ? "none" : JoinNames(names);
}

}  // namespace

// Returns false in every case so that readers can write "return Fail(...)". The path is turned
// into text here, so call it while the PathScope of the faulty value is still alive. A null
// ctx.error drops the message.
bool Fail(ValueContext& ctx, const JsonPath& path, std::string_view message) {
  if (ctx.error) *ctx.error = (ctx.file ? ctx.file->display : std::string("?")) + ": " + path.str() + ": " +
                              std::string(message);
  return false;
}

// `dst` must be null or point to an object of exactly the type `ops` describes, because the casts
// below are unchecked. References and events also need ctx.file, even for a check.
bool ReadValue(const Json& j, const ValueOps& ops, void* dst, ValueContext& ctx, JsonPath& p) {
  switch (ops.kind) {
    case ValueKind::Bool:
      if (!j.is_boolean()) return Fail(ctx, p, "expected true or false" + Got(j));
      if (dst) *static_cast<bool*>(dst) = j.get<bool>();
      return true;
    case ValueKind::Int:
      // A layer mask is stored as a plain int; this flag is all that lets it be written as a list
      // of names.
      if (ops.layerMask) return ReadLayerMask(j, static_cast<int*>(dst), ctx, p);
      return ReadInt(j, static_cast<int*>(dst), ctx, p);
    case ValueKind::Float: return ReadFloat(j, static_cast<float*>(dst), ctx, p);
    case ValueKind::String:
      if (!j.is_string()) return Fail(ctx, p, "expected a string" + Got(j));
      if (dst) *static_cast<std::string*>(dst) = j.get<std::string>();
      return true;
    case ValueKind::Vec2: {
      // Read into a local first, so a bad second number does not leave the field half changed. The
      // other vector kinds do the same.
      float v[2];
      if (!ReadFloats(j, 2, v, ctx, p, "[x, y]")) return false;
      if (dst) *static_cast<Vec2*>(dst) = Vec2(v[0], v[1]);
      return true;
    }
    case ValueKind::Vec3: {
      float v[3];
      if (!ReadFloats(j, 3, v, ctx, p, "[x, y, z]")) return false;
      if (dst) *static_cast<Vec3*>(dst) = Vec3(v[0], v[1], v[2]);
      return true;
    }
    case ValueKind::Vec4: {
      float v[4];
      if (!ReadFloats(j, 4, v, ctx, p, "[x, y, z, w]")) return false;
      if (dst) *static_cast<Vec4*>(dst) = Vec4(v[0], v[1], v[2], v[3]);
      return true;
    }
    case ValueKind::Color: return ReadColor(j, static_cast<Color*>(dst), ctx, p);
    case ValueKind::Quat: return ReadQuat(j, static_cast<Quat*>(dst), ctx, p);
    case ValueKind::Enum: return ReadEnum(j, ops, dst, ctx, p);
    case ValueKind::ObjectRef:
    case ValueKind::ComponentRef: return ReadRef(j, ops, dst, ctx, p);
    case ValueKind::List: {
      if (!j.is_array()) return Fail(ctx, p, "expected an array (a list)" + Got(j));
      if (dst) {
        // Replace, never merge: elements start from their defaults.
        ops.resize(dst, 0);
        ops.resize(dst, j.size());
      }
      // Element addresses are fetched after the resize, which may move the storage. The list is
      // filled in place, so a failure at element 2 leaves elements 0 and 1 already written.
      for (size_t i = 0; i < j.size(); ++i) {
        PathScope s(p, i);
        if (!ReadValue(j[i], *ops.element, dst ? ops.at(dst, i) : nullptr, ctx, p)) return false;
      }
      return true;
    }
    case ValueKind::Record: {
      auto fields = ops.fields();
      if (!j.is_object()) return Fail(ctx, p, "expected an object with fields of " + FieldNames(fields) + Got(j));
      // Fields the JSON does not name keep their current values, so a record is merged where a
      // list is replaced. An element of a list starts from defaults, as the list was emptied
      // first.
      for (const auto& [key, v] : j.items()) {
        const FieldInfo* f = nullptr;
        for (const auto& fi : fields)
          if (fi.name == key) f = &fi;
        // Entered before the test for an unknown field, so that error points at the key itself.
        PathScope s(p, key);
        if (!f) return Fail(ctx, p, "unknown field '" + key + "' (the record has " + FieldNames(fields) + ")");
        if (!ReadValue(v, *f->ops, dst ? f->ptr(dst) : nullptr, ctx, p)) return false;
      }
      return true;
    }
    case ValueKind::Event: return ReadEvent(j, static_cast<Event*>(dst), ctx, p);
  }
  // Reached only by a kind without a case above, since every case returns.
  return Fail(ctx, p, "this field's type cannot be read from content");
}

// Writes only the fields the layer names, so when several layers are read onto one component in
// turn, the later ones win. With a null component the layer is just checked.
bool ReadLayer(const LayerSrc& src, Component* component, ValueContext& ctx) {
  // Starts from the place where the layer was written, so errors point there.
  JsonPath p(src.jsonPath);
  for (const auto& [key, v] : src.fields->items()) {
    // Skipped only in an override; in any other layer the key is looked up like a normal field
    // name.
    if (src.isOverride && key == "$enabled") continue;  // the loader reads it
    PathScope s(p, key);
    const FieldInfo* f = src.type->FindField(key);
    if (!f) {
      std::vector<std::string> names;
      src.type->ForEachField([&](const FieldInfo& fi) { names.push_back(fi.name); });
      return Fail(ctx, p, "unknown field '" + key + "' of " + src.type->name + " (its fields: " +
                              (names.empty() ? std::string("none") : JoinNames(names)) + ")");
    }
    if (!ReadValue(v, *f->ops, component ? f->ptr(component) : nullptr, ctx, p)) return false;
  }
  return true;
}

}  // namespace sm::content
