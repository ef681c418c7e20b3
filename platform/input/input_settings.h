#pragma once
/// Virtual buttons and named axes, defined in content/input.json:
///
///   { "buttons": { "Confirm": ["mouse 0", "space", "return", "joystick button 0"] },
///     "axes": { "Horizontal": { "negative": ["left", "a"], "positive": ["right", "d"],
///                               "gamepad": "leftx", "deadZone": 0.2, "invert": false } } }
///
/// "mouse 0" stands for the primary pointer (left button or first touch). Axes read −1..1, 0 at rest: keys give ±1,
/// the gamepad axis its deflection beyond the dead zone; the larger magnitude wins.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/result.h"
#include "platform/input/key_code.h"

namespace sm {

struct ButtonBinding {
  std::string name;
  std::vector<KeyCode> keys;
};

struct AxisBinding {
  std::string name;
  std::vector<KeyCode> negative;
  std::vector<KeyCode> positive;
  std::optional<GamepadAxis> gamepad;
  float deadZone = 0.2f;  // 0..1 of the stick's travel
  bool invert = false;
};

struct InputSettings {
  std::vector<ButtonBinding> buttons;
  std::vector<AxisBinding> axes;

  /// The bindings the game needs when no file is given: Confirm, Horizontal, Vertical, Shoulder.
  [[nodiscard]] static InputSettings Defaults();
  /// Parses JSON text; a failure says "<source>: <json path>: <what was expected>".
  [[nodiscard]] static Result<InputSettings> Parse(std::string_view json, const std::string& source);
  /// Reads and parses a file; errors as for Parse (an unreadable file is named too).
  [[nodiscard]] static Result<InputSettings> Load(const std::filesystem::path& file);
};

}  // namespace sm
