/*
 * Keeps a world's shared materials in a map by name, fills it from JSON text or files, and lets a
 * MaterialRef turn its name into a material. LoadFile and LoadJson both go through Parse, which
 * runs the Parser over the whole document and hands the finished materials to Add. The Parser
 * stops at the first problem and leaves one message holding the source, the JSON path and what was
 * expected. A MaterialRef asks the library once and then keeps the shared pointer, so load
 * materials before the first Resolve of the fields that name them.
 */
#include "platform/render/material_library.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/texture.h"

namespace sm {

using nlohmann::json;

// The default material is held apart from materials_: Find("Default") does not return it, size()
// does not count it, and adding a material called "Default" does not replace it.
MaterialLibrary::MaterialLibrary(World& world) : world_(world) {
  default_ = std::make_shared<Material>("Default", "Lit");
  default_->SetColor(BASE_COLOR, Color::White());
}

MaterialLibrary& MaterialLibrary::Of(World& world) { return world.GetSystem<MaterialLibrary>(); }

// Replacing a name swaps the pointer in the map. A MaterialRef that has already resolved keeps the
// old material alive and goes on using it.
bool MaterialLibrary::Add(std::shared_ptr<Material> material) {
  if (!material || material->name.empty()) {
    LogError("render", "a material without a name cannot be added to the material library");
    return false;
  }
  // The key is a copy of the name as it is now, so changing material->name afterwards does not
  // move the entry.
  std::string key = material->name;
  materials_[key] = std::move(material);
  return true;
}

std::shared_ptr<Material> MaterialLibrary::Find(std::string_view name) const {
  auto it = materials_.find(std::string(name));
  return it == materials_.end() ? nullptr : it->second;
}

// Two hex digits make one channel: in "#4FC3F7" the pair 4F is 4 * 16 + 15 = 79, and 79 / 255 is
// about 0.31. Writes out only on success, so a caller's colour survives a bad string.
bool ParseHexColor(std::string_view s, Color& out) {
  if (s.size() != 7 && s.size() != 9) return false;
  if (s[0] != '#') return false;
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  // Alpha starts at 1 and is overwritten only by the nine character form; with seven characters
  // the loop ends after i = 2.
  float v[4] = {1, 1, 1, 1};
  for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
    int hi = hex(s[1 + i * 2]), lo = hex(s[2 + i * 2]);
    if (hi < 0 || lo < 0) return false;
    v[i] = float(hi * 16 + lo) / 255.0f;
  }
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

namespace {

// Works for the length of one Parse call: source and error refer to the caller's storage, so a
// Parser must not outlive them. The methods return false as soon as something fails, and the
// callers pass that straight up without touching error again.
struct Parser {
  std::string_view source;
  std::string& error;
  // Where texture names are resolved when the text came from a file; decoded images go to `textures`.
  const std::filesystem::path* textureRoot = nullptr;
  TextureLibrary* textures = nullptr;

  // The false result lets callers report and leave in one return statement or || chain. A path
  // reads like $.materials[2].colors._BaseColor.
  bool Fail(const std::string& path, const std::string& expected) {
    error = Str(source, ": ", path, ": expected ", expected);
    return false;
  }

  bool Number(const json& j, const std::string& path, float& out) {
    if (!j.is_number()) return Fail(path, "a number");
    out = j.get<float>();
    return true;
  }

  bool ColorValue(const json& j, const std::string& path, Color& out) {
    if (j.is_string()) {
      if (ParseHexColor(j.get<std::string>(), out)) return true;
      return Fail(path, "a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
      // Three numbers leave alpha at 1, so [0, 0, 0] is opaque black.
      float v[4] = {0, 0, 0, 1};
      for (size_t i = 0; i < j.size(); ++i)
        if (!Number(j[i], Str(path, "[", i, "]"), v[i])) return false;
      out = {v[0], v[1], v[2], v[3]};
      return true;
    }
    return Fail(path, "a colour (\"#RRGGBB\" or 3 or 4 numbers)");
  }

  bool VectorValue(const json& j, const std::string& path, size_t minN, size_t maxN, Vec4& out) {
    if (!j.is_array() || j.size() < minN || j.size() > maxN)
      return Fail(path, minN == maxN ? Str("an array of ", minN, " numbers")
                                     : Str("an array of ", minN, " to ", maxN, " numbers"));
    // Components the array does not give stay 0: [1, 2] becomes (1, 2, 0, 0). On failure out may
    // be half filled, so callers drop it.
    out = Vec4(0);
    for (size_t i = 0; i < j.size(); ++i)
      if (!Number(j[i], Str(path, "[", i, "]"), out[int(i)])) return false;
    return true;
  }

  // A texture a material names must be an image inside the content folder that decodes: a broken one is a
  // content error now, not a grey surface found on a screenshot later.
  bool CheckTexture(const std::string& file, const std::string& path) {
    // The path rule is checked before anything is read, and it also holds for text loaded without
    // a folder.
    if (!IsSafeAssetPath(file)) return Fail(path, "a path inside the content folder (relative, without '..')");
    if (!textureRoot) return true;
    TextureData data;
    std::string why;
    if (!LoadTextureFile(*textureRoot / file, data, why)) return Fail(path, Str("a PNG image (", why, ")"));
    // The image is stored under the same relative name that the material keeps for its texture.
    if (textures) textures->Add(file, std::move(data));
    return true;
  }

  // An absent section is fine; a present one must be an object. The contains test has to come
  // first, because operator[] on a const json needs the key to exist.
  bool Section(const json& m, const char* key, const std::string& path) {
    return !m.contains(key) || m[key].is_object() || Fail(Str(path, ".", key), "an object");
  }

  // Checks and builds one material, and sets out only at the very end, so a failure never hands
  // back a partly filled one.
  bool Material(const json& m, const std::string& path, std::shared_ptr<sm::Material>& out) {
    if (!m.is_object()) return Fail(path, "a material object");
    // Unknown keys are refused, so a misspelt "colour" section is reported instead of being
    // silently ignored. A new key must be added both to this list and to the message below.
    for (auto it = m.begin(); it != m.end(); ++it) {
      static const char* known[] = {"name",   "shader",  "renderQueue", "colors",
                                    "floats", "vectors", "textures"};
      bool ok = false;
      for (const char* k : known) ok = ok || it.key() == k;
      if (!ok)
        return Fail(Str(path, ".", it.key()),
                    "one of name, shader, renderQueue, colors, floats, vectors, textures");
    }
    if (!m.contains("name") || !m["name"].is_string() || m["name"].get<std::string>().empty())
      return Fail(path + ".name", "a non-empty string");
    auto mat = std::make_shared<sm::Material>(m["name"].get<std::string>());
    if (m.contains("shader")) {
      if (!m["shader"].is_string()) return Fail(path + ".shader", "a string");
      mat->shader = CanonicalShaderName(m["shader"].get<std::string>());
    }
    if (m.contains("renderQueue")) {
      if (!m["renderQueue"].is_number_integer()) return Fail(path + ".renderQueue", "an integer");
      mat->renderQueue = m["renderQueue"].get<int>();
    }
    if (!Section(m, "colors", path) || !Section(m, "floats", path) || !Section(m, "vectors", path) ||
        !Section(m, "textures", path))
      return false;
    if (m.contains("colors"))
      for (auto& [k, v] : m["colors"].items()) {
        Color c;
        if (!ColorValue(v, Str(path, ".colors.", k), c)) return false;
        mat->SetColor(k, c);
      }
    if (m.contains("floats"))
      for (auto& [k, v] : m["floats"].items()) {
        float f = 0;
        if (!Number(v, Str(path, ".floats.", k), f)) return false;
        mat->SetFloat(k, f);
      }
    if (m.contains("vectors"))
      for (auto& [k, v] : m["vectors"].items()) {
        Vec4 vec;
        if (!VectorValue(v, Str(path, ".vectors.", k), 2, 4, vec)) return false;
        mat->SetVector(k, vec);
      }
    if (m.contains("textures"))
      for (auto& [k, v] : m["textures"].items()) {
        std::string tp = Str(path, ".textures.", k);
        if (!v.is_object()) return Fail(tp, "an object with texture, scale and offset");
        int id = sm::Material::PropertyToID(k);
        // Set to an empty name first, so a record that gives only scale or offset still registers
        // the texture property.
        mat->SetTexture(id, "");
        if (v.contains("texture")) {
          if (!v["texture"].is_string()) return Fail(tp + ".texture", "a string");
          std::string file = v["texture"].get<std::string>();
          if (!file.empty() && !CheckTexture(file, tp + ".texture")) return false;
          mat->SetTexture(id, std::move(file));
        }
        Vec4 vec;
        if (v.contains("scale")) {
          if (!VectorValue(v["scale"], tp + ".scale", 2, 2, vec)) return false;
          mat->SetTextureScale(id, {vec.x, vec.y});
        }
        if (v.contains("offset")) {
          if (!VectorValue(v["offset"], tp + ".offset", 2, 2, vec)) return false;
          mat->SetTextureOffset(id, {vec.x, vec.y});
        }
      }
    out = std::move(mat);
    return true;
  }
};

}  // namespace

Result<void> MaterialLibrary::LoadJson(std::string_view text, std::string_view source) {
  return Parse(text, source, nullptr);
}

Result<void> MaterialLibrary::Parse(std::string_view text, std::string_view source,
                                    const std::filesystem::path* textureRoot) {
  std::string error;
  // All or nothing: the materials are parsed into a list first and added only once every one has been read.
  auto parse = [&](std::vector<std::shared_ptr<Material>>& parsed) {
    json root =
        json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
    // The texture folder and the texture library are given together or not at all; without a
    // folder no image is decoded.
    Parser p{source, error, textureRoot, textureRoot ? &TextureLibrary::Of(world_) : nullptr};
    // With exceptions off, a syntax error comes back as a discarded value, which has to be tested
    // before root is used.
    if (root.is_discarded()) return p.Fail("$", "valid JSON");
    if (!root.is_object() || !root.contains("materials") || !root["materials"].is_array())
      return p.Fail("$.materials", "an array of materials");
    const json& list = root["materials"];
    for (size_t i = 0; i < list.size(); ++i) {
      std::shared_ptr<Material> m;
      if (!p.Material(list[i], Str("$.materials[", i, "]"), m)) return false;
      // A repeated name within one document is an error, while a name already in the library from
      // earlier is replaced when Add runs.
      for (const auto& other : parsed)
        if (other->name == m->name) return p.Fail(Str("$.materials[", i, "].name"), "a name not used before");
      parsed.push_back(std::move(m));
    }
    return true;
  };
  std::vector<std::shared_ptr<Material>> parsed;
  if (!parse(parsed)) return Result<void>::Fail(std::move(error));
  for (auto& m : parsed) Add(std::move(m));
  return Result<void>::Ok();
}

Result<void> MaterialLibrary::LoadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Result<void>::Fail(Str(path.string(), ": cannot be read"));
  std::stringstream ss;
  ss << in.rdbuf();
  // Texture names resolve against the material file's own folder: for content/materials.json that
  // is content.
  std::filesystem::path dir = path.parent_path();
  Result<void> parsed = Parse(ss.str(), path.string(), &dir);
  // Recorded only after success, so a failed load keeps the previous value. The path is
  // normalised, so compare it with one normalised the same way.
  if (parsed) loadedFile_ = std::filesystem::weakly_canonical(path);
  return parsed;
}

// The result is kept in asset, so changing name alone has no effect once resolved; use Set or
// clear asset as well. The returned reference is to this object's own field and lives no longer
// than it.
const std::shared_ptr<Material>& MaterialRef::Resolve(World& world) {
  if (asset) return asset;
  MaterialLibrary& lib = MaterialLibrary::Of(world);
  if (!name.empty()) {
    asset = lib.Find(name);
    if (asset) return asset;
    LogError("render", Str("material '", name, "' is not in the material library; drawing with the default"));
  }
  // Storing the default stops the lookup and the error from repeating on later calls, but it also
  // means a material added later under that name is not picked up. An empty name arrives here
  // without a log entry.
  asset = lib.Default();
  return asset;
}

void MaterialRef::Set(std::shared_ptr<Material> m) {
  // The name is read before the move, which leaves m empty.
  name = m ? m->name : std::string();
  asset = std::move(m);
}

}  // namespace sm
