/*
 * Turns the key and axis names found in bindings into codes, and codes back into names. Key text
 * is tried as a decimal code first, then against the name table, then as a single character or a
 * numbered gamepad button. Text that fits nothing gives nullopt, so the caller decides how to
 * report it.
 */
#include "platform/input/key_code.h"

#include <charconv>
#include <string>

namespace sm {
namespace {
struct Named {
  const char* name;
  KeyCode code;
};
// KeyName returns the first entry with a matching code, so "return" must stay ahead of its alias
// "enter". Names are lower case because ParseKeyCode compares lowered text.
constexpr Named NAMES[] = {
    {"backspace", KeyCode::Backspace}, {"tab", KeyCode::Tab},         {"return", KeyCode::Return},
    {"enter", KeyCode::Return},        {"escape", KeyCode::Escape},   {"space", KeyCode::Space},
    {"delete", KeyCode::Delete},       {"up", KeyCode::UpArrow},      {"down", KeyCode::DownArrow},
    {"right", KeyCode::RightArrow},    {"left", KeyCode::LeftArrow},  {"left shift", KeyCode::LeftShift},
    {"right shift", KeyCode::RightShift}, {"mouse 0", KeyCode::Mouse0}, {"mouse 1", KeyCode::Mouse1},
    {"mouse 2", KeyCode::Mouse2},
};
// Indexed by GamepadAxis in both directions, so the order must match the enum.
constexpr const char* AXES[] = {"leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"};
}  // namespace

std::optional<KeyCode> ParseKeyCode(std::string_view name) {
  if (name.empty()) return std::nullopt;
  int value = 0;
  auto [p, ec] = std::from_chars(name.data(), name.data() + name.size(), value);
  // The whole text must be a number: "32" gives Space, while "32x" goes on to the names.
  if (ec == std::errc() && p == name.data() + name.size()) {
    if (value <= 0 || value >= KEY_CODE_COUNT) return std::nullopt;
    return KeyCode(value);
  }
  std::string lower(name);
  // The cast matters because std::tolower is undefined for negative char values.
  for (auto& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  for (const auto& n : NAMES)
    if (lower == n.name) return n.code;
  if (lower.size() == 1 && lower[0] >= 'a' && lower[0] <= 'z') return KeyCode(lower[0]);
  if (lower.size() == 1 && lower[0] >= '0' && lower[0] <= '9') return KeyCode(lower[0]);
  constexpr std::string_view JB = "joystick button ";
  if (lower.rfind(JB, 0) == 0) {
    int b = -1;
    auto s = std::string_view(lower).substr(JB.size());
    auto [q, e2] = std::from_chars(s.data(), s.data() + s.size(), b);
    // "joystick button 7" gives 330 + 7 = 337, JoystickButton7; 20 and above are refused.
    if (e2 == std::errc() && q == s.data() + s.size() && b >= 0 && b < 20) return KeyCode(330 + b);
  }
  return std::nullopt;
}

const char* KeyName(KeyCode k) {
  for (const auto& n : NAMES)
    if (n.code == k) return n.name;
  return nullptr;  // letters, digits and buttons are written as numbers
}

std::optional<GamepadAxis> ParseGamepadAxis(std::string_view name) {
  // Case counts here, unlike in ParseKeyCode.
  for (int i = 0; i < int(GamepadAxis::Count); ++i)
    if (name == AXES[i]) return GamepadAxis(i);
  return std::nullopt;
}

const char* GamepadAxisName(GamepadAxis a) { return AXES[int(a)]; }

}  // namespace sm
