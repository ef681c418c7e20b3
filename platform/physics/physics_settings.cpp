/*
 * Turns JSON text into checked physics settings and holds the project-wide copy that layer lookups
 * read. Load reads a file and hands its text to Parse, which fills in a copy of the defaults, so
 * entries left out keep their default values. The first problem ends the parse with a message that
 * names the source and usually the JSON path, and no partial settings come back. Parsing leaves
 * the project copy alone; a result takes effect once it is passed to SetProject.
 */
#include "platform/physics/physics_settings.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/text_check.h"
#include "platform/core/log.h"
#include "platform/core/process_state.h"

namespace sm {

using nlohmann::json;

PhysicsSettings PhysicsSettings::Defaults() {
  PhysicsSettings s;
  s.layerNames[0] = "Default";
  // All bits set: every pair of layers collides until the matrix lists it as an exception.
  s.collides.fill(0xFFFFFFFFu);
  return s;
}

// Writes both halves of the matrix so that it stays symmetric: clearing 1/3 clears bit 3 of row 1
// and bit 1 of row 3. Equal numbers are allowed and control whether a layer collides with itself.
void PhysicsSettings::SetCollide(int a, int b, bool collide) {
  if (a < 0 || a >= LAYER_COUNT || b < 0 || b >= LAYER_COUNT) {
    LogError("physics", Str("layer collision ", a, "/", b, ": layers must be 0..31"));
    return;
  }
  if (collide) {
    collides[size_t(a)] |= 1u << b;
    collides[size_t(b)] |= 1u << a;
  } else {
    collides[size_t(a)] &= ~(1u << b);
    collides[size_t(b)] &= ~(1u << a);
  }
}

namespace {

// Searches the settings being parsed, whereas LayerMask::NameToLayer reads the project's.
int FindLayer(const PhysicsSettings& s, std::string_view name) {
  for (int i = 0; i < LAYER_COUNT; ++i)
    if (!s.layerNames[size_t(i)].empty() && s.layerNames[size_t(i)] == name) return i;
  return -1;
}

bool ReadLayers(const json& j, const std::string& path, PhysicsSettings& s, std::string& error) {
  if (!j.is_object()) {
    error = path + ": expected an object of layer names to numbers 0..31";
    return false;
  }
  // Drops the preset "Default" so that the file can name layer 0 differently or move "Default" to
  // another number.
  s.layerNames.fill(std::string{});
  for (auto& [name, value] : j.items()) {
    const std::string at = path + "." + name;
    if (name.empty()) {
      error = path + ": a layer name must not be empty";
      return false;
    }
    // The type test comes first because get would throw on a string. It also turns away 3.0, which
    // JSON parsing stores as a float.
    if (!value.is_number_integer() || value.get<int64_t>() < 0 || value.get<int64_t>() >= LAYER_COUNT) {
      error = at + ": expected a layer number 0..31";
      return false;
    }
    auto n = size_t(value.get<int64_t>());
    // Two names may not share a number. Keys are visited in sorted order, so {"Ball": 3, "Aim": 3}
    // fails at "Ball" with layer 3 already named "Aim".
    if (!s.layerNames[n].empty()) {
      error = at + ": layer " + std::to_string(n) + " is already named \"" + s.layerNames[n] + "\"";
      return false;
    }
    s.layerNames[n] = name;
  }
  // Layer 0 always exists; it keeps its usual name unless the file gives it (or "Default") another place.
  if (s.layerNames[0].empty() && FindLayer(s, "Default") < 0) s.layerNames[0] = "Default";
  return true;
}

bool ReadMatrix(const json& j, const std::string& path, PhysicsSettings& s, std::string& error) {
  if (!j.is_array()) {
    error = path + ": expected a list of layer-name pairs that do not collide, like [[\"Ball\", \"Aim\"]]";
    return false;
  }
  for (size_t i = 0; i < j.size(); ++i) {
    const std::string at = path + "[" + std::to_string(i) + "]";
    const json& pair = j[i];
    if (!pair.is_array() || pair.size() != 2) {
      error = at + ": expected a pair of layer names";
      return false;
    }
    int layers[2];
    for (size_t k = 0; k < 2; ++k) {
      const std::string kat = at + "[" + std::to_string(k) + "]";
      if (!pair[k].is_string()) {
        error = kat + ": expected a layer name";
        return false;
      }
      layers[k] = FindLayer(s, pair[k].get<std::string>());
      if (layers[k] < 0) {
        error = kat + ": unknown layer \"" + pair[k].get<std::string>() + "\" (not in \"layers\")";
        return false;
      }
    }
    // A pair naming one layer twice stops it from colliding with itself; a repeated pair changes
    // nothing.
    s.SetCollide(layers[0], layers[1], false);
  }
  return true;
}

}  // namespace

namespace {

std::optional<PhysicsSettings> ParseSettings(std::string_view text, const std::string& source, std::string& error) {
  if (std::string why; !CheckTextBytes(text, why)) {
    error = source + ": " + why;
    return std::nullopt;
  }
  // The last two arguments turn exceptions off, so bad input gives a discarded value, and allow
  // comments in the JSON.
  json root = json::parse(text, nullptr, false, true);
  if (root.is_discarded()) {
    error = source + ": not valid JSON";
    return std::nullopt;
  }
  if (!root.is_object()) {
    error = source + ": $: expected an object with \"layers\" and \"collisionMatrix\"";
    return std::nullopt;
  }
  PhysicsSettings s = PhysicsSettings::Defaults();
  // A misspelled key fails here instead of silently leaving its setting at the default.
  for (auto& [key, value] : root.items()) {
    if (key != "layers" && key != "collisionMatrix" && key != "gravity" && key != "solverIterations") {
      error = source + ": $." + key + ": unknown entry (expected layers, collisionMatrix, gravity, solverIterations)";
      return std::nullopt;
    }
  }
  // Layers first: the matrix refers to them by name.
  if (root.contains("layers") && !ReadLayers(root["layers"], source + ": $.layers", s, error)) return std::nullopt;
  if (root.contains("collisionMatrix") &&
      !ReadMatrix(root["collisionMatrix"], source + ": $.collisionMatrix", s, error))
    return std::nullopt;
  if (root.contains("gravity")) {
    const json& g = root["gravity"];
    if (!g.is_array() || g.size() != 3 || !g[0].is_number() || !g[1].is_number() || !g[2].is_number()) {
      error = source + ": $.gravity: expected three numbers [x, y, z] in units/s^2";
      return std::nullopt;
    }
    s.gravity = {g[0].get<float>(), g[1].get<float>(), g[2].get<float>()};
    // A value like 1e300 is a valid JSON number but too large for a float.
    if (!std::isfinite(s.gravity.x) || !std::isfinite(s.gravity.y) || !std::isfinite(s.gravity.z)) {
      error = source + ": $.gravity: expected finite numbers";
      return std::nullopt;
    }
  }
  if (root.contains("solverIterations")) {
    const json& it = root["solverIterations"];
    if (!it.is_number_integer() || it.get<int64_t>() < 1 || it.get<int64_t>() > 100) {
      error = source + ": $.solverIterations: expected a whole number 1..100";
      return std::nullopt;
    }
    s.solverIterations = int(it.get<int64_t>());
  }
  return s;
}

}  // namespace

Result<PhysicsSettings> PhysicsSettings::Parse(std::string_view text, const std::string& source) {
  std::string error;
  std::optional<PhysicsSettings> s = ParseSettings(text, source, error);
  return s ? Result<PhysicsSettings>::Ok(std::move(*s)) : Result<PhysicsSettings>::Fail(std::move(error));
}

Result<PhysicsSettings> PhysicsSettings::Load(const std::filesystem::path& file) {
  // Binary mode passes the bytes on unchanged, without newline translation.
  std::ifstream in(file, std::ios::binary);
  if (!in) return Result<PhysicsSettings>::Fail(file.string() + ": cannot be read");
  std::ostringstream ss;
  ss << in.rdbuf();
  return Parse(ss.str(), file.string());
}

static PhysicsSettings& ProjectStorage() {
  // Created on first use, so static initializers in other files can use it whatever order they run
  // in.
  static PhysicsSettings s = PhysicsSettings::Defaults();
  return s;
}

const PhysicsSettings& PhysicsSettings::Project() { return ProjectStorage(); }

// Assigns in place: references from Project() stay valid and show the new values, but views of the
// old layer names do not survive.
void PhysicsSettings::SetProject(const PhysicsSettings& settings) { ProjectStorage() = settings; }

// The variable exists for its initializer, which registers the reset at program start.
[[maybe_unused]] static const bool kReset =
    AddProcessStateReset("the physics project settings", [] { ProjectStorage() = PhysicsSettings::Defaults(); });

}  // namespace sm
