#pragma once
/// Key codes of the input model. Letters are their lower-case ASCII codes; gamepad buttons start at 330.
#include <optional>
#include <string_view>

namespace sm {

enum class KeyCode : int {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,
  Space = 32,
  Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Delete = 127,
  UpArrow = 273,
  DownArrow = 274,
  RightArrow = 275,
  LeftArrow = 276,
  LeftShift = 304,
  RightShift = 303,
  Mouse0 = 323,  // left button (also the first touch)
  Mouse1 = 324,
  Mouse2 = 325,
  JoystickButton0 = 330,  // gamepad south (A / cross)
  JoystickButton1 = 331,  // east
  JoystickButton2 = 332,  // west
  JoystickButton3 = 333,  // north
  JoystickButton4 = 334,  // left shoulder
  JoystickButton5 = 335,  // right shoulder
  JoystickButton6 = 336,  // back
  JoystickButton7 = 337,  // start
};

inline constexpr int KEY_CODE_COUNT = 512;

/// Parses a key name ("space", "return", "left", "a", "joystick button 0", "mouse 0") or a decimal code.
[[nodiscard]] std::optional<KeyCode> ParseKeyCode(std::string_view name);
/// A stable name for a key code (used by the input recorder).
[[nodiscard]] const char* KeyName(KeyCode k);

/// Gamepad axes the input model tracks.
enum class GamepadAxis : int { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };
[[nodiscard]] std::optional<GamepadAxis> ParseGamepadAxis(std::string_view name);
[[nodiscard]] const char* GamepadAxisName(GamepadAxis a);

}  // namespace sm
