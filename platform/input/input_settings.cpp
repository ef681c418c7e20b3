/*
 * Supplies the key and stick bindings behind virtual buttons and named axes, either from a
 * built-in set or from JSON. A file is read whole and parsed strictly: the first wrong type,
 * unknown entry or bad key ends the parse with a message that carries the path to the spot. Parsed
 * settings start out empty and are not merged with the built-in ones, so a file has to list each
 * binding it wants.
 */
#include "platform/input/input_settings.h"

#include "platform/core/text_check.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace sm {

using nlohmann::json;

InputSettings InputSettings::Defaults() {
  InputSettings s;
  s.buttons.push_back({"Confirm", {KeyCode::Mouse0, KeyCode::Space, KeyCode::Return, KeyCode::JoystickButton0}});
  // The first key list pulls the axis negative, the second positive; the stick axis, dead zone and
  // invert flag follow.
  s.axes.push_back({"Horizontal", {KeyCode::LeftArrow, KeyCode::A}, {KeyCode::RightArrow, KeyCode::D},
                    GamepadAxis::LeftX, 0.2f, false});
  // SDL reports the stick's y growing downwards; "Vertical" is positive up.
  s.axes.push_back({"Vertical", {KeyCode::DownArrow, KeyCode::S}, {KeyCode::UpArrow, KeyCode::W}, GamepadAxis::LeftY,
                    0.2f, true});
  // With no stick axis given, this one is driven by keys and pad buttons alone.
  s.axes.push_back({"Shoulder", {KeyCode::JoystickButton4, KeyCode::Q}, {KeyCode::JoystickButton5, KeyCode::E},
                    std::nullopt, 0.2f, false});
  return s;
}

namespace {
// Appends to `out`, which may hold the keys read so far when a later one fails; the callers then
// discard the whole result. An empty list is accepted and binds nothing.
bool ReadKeys(const json& j, const std::string& path, std::vector<KeyCode>& out, std::string& error) {
  if (!j.is_array()) {
    error = path + ": expected a list of key names";
    return false;
  }
  for (size_t i = 0; i < j.size(); ++i) {
    const json& k = j[i];
    std::optional<KeyCode> code;
    if (k.is_string()) code = ParseKeyCode(k.get<std::string>());
    else if (k.is_number_integer()) code = ParseKeyCode(std::to_string(k.get<long long>()));
    if (!code) {
      error = path + "[" + std::to_string(i) + "]: expected a key name (\"space\", \"left\", \"a\", \"mouse 0\", "
              "\"joystick button 0\") or a key code";
      return false;
    }
    out.push_back(*code);
  }
  return true;
}
}  // namespace

namespace {

std::optional<InputSettings> ParseSettings(std::string_view text, const std::string& source, std::string& error) {
  if (std::string why; !CheckTextBytes(text, why)) {
    error = source + ": " + why;
    return std::nullopt;
  }
  // The last argument turns exceptions off; malformed text comes back as a discarded value, which
  // must be tested before any other use.
  json root = json::parse(text, nullptr, false);
  if (root.is_discarded()) {
    error = source + ": not valid JSON";
    return std::nullopt;
  }
  if (!root.is_object()) {
    error = source + ": $: expected an object with \"buttons\" and \"axes\"";
    return std::nullopt;
  }
  // Both sections are optional: "{}" parses to settings without buttons or axes.
  InputSettings s;
  // Unknown names are refused up front, so a misspelt section such as "button" is reported rather
  // than silently ignored.
  for (auto& [key, value] : root.items()) {
    if (key != "buttons" && key != "axes") {
      error = source + ": $." + key + ": unknown entry (expected \"buttons\" or \"axes\")";
      return std::nullopt;
    }
  }
  if (root.contains("buttons")) {
    const json& b = root["buttons"];
    if (!b.is_object()) {
      error = source + ": $.buttons: expected an object of button names";
      return std::nullopt;
    }
    // The JSON library keeps object entries sorted by name, so bindings come out in that order and
    // not in the file's.
    for (auto& [name, keys] : b.items()) {
      ButtonBinding bb{name, {}};
      if (!ReadKeys(keys, source + ": $.buttons." + name, bb.keys, error)) return std::nullopt;
      s.buttons.push_back(std::move(bb));
    }
  }
  if (root.contains("axes")) {
    const json& a = root["axes"];
    if (!a.is_object()) {
      error = source + ": $.axes: expected an object of axis names";
      return std::nullopt;
    }
    for (auto& [name, def] : a.items()) {
      std::string path = source + ": $.axes." + name;
      if (!def.is_object()) {
        error = path + ": expected an object with \"negative\", \"positive\", \"gamepad\", \"deadZone\"";
        return std::nullopt;
      }
      // Entries the file leaves out keep the initial values of AxisBinding.
      AxisBinding ab;
      ab.name = name;
      for (auto& [k, v] : def.items()) {
        if (k == "negative") {
          if (!ReadKeys(v, path + ".negative", ab.negative, error)) return std::nullopt;
        } else if (k == "positive") {
          if (!ReadKeys(v, path + ".positive", ab.positive, error)) return std::nullopt;
        } else if (k == "gamepad") {
          // A value that is not a string and an unknown axis name both end up empty and share one
          // error. For an axis without a stick, the entry is left out; null is refused.
          ab.gamepad = v.is_string() ? ParseGamepadAxis(v.get<std::string>()) : std::nullopt;
          if (!ab.gamepad) {
            error = path + ".gamepad: expected one of leftx, lefty, rightx, righty, lefttrigger, righttrigger";
            return std::nullopt;
          }
        } else if (k == "deadZone") {
          // The type test must come first, because get<double>() throws on a value that is not a
          // number. 0 is accepted, 1 is not.
          if (!v.is_number() || v.get<double>() < 0 || v.get<double>() >= 1) {
            error = path + ".deadZone: expected a number in 0..1 (exclusive of 1)";
            return std::nullopt;
          }
          ab.deadZone = v.get<float>();
        } else if (k == "invert") {
          if (!v.is_boolean()) {
            error = path + ".invert: expected true or false";
            return std::nullopt;
          }
          ab.invert = v.get<bool>();
        } else {
          error = path + "." + k + ": unknown entry (expected negative, positive, gamepad, deadZone, invert)";
          return std::nullopt;
        }
      }
      s.axes.push_back(std::move(ab));
    }
  }
  return s;
}

}  // namespace

Result<InputSettings> InputSettings::Parse(std::string_view text, const std::string& source) {
  std::string error;
  std::optional<InputSettings> s = ParseSettings(text, source, error);
  return s ? Result<InputSettings>::Ok(std::move(*s)) : Result<InputSettings>::Fail(std::move(error));
}

// An empty file opens without error but yields empty text, which Parse refuses because it is not
// JSON. A failure does not fall back to Defaults(); that choice is left to the caller.
Result<InputSettings> InputSettings::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Result<InputSettings>::Fail(file.string() + ": cannot be read");
  std::stringstream ss;
  ss << in.rdbuf();
  return Parse(ss.str(), file.string());
}

}  // namespace sm
