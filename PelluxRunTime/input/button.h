#pragma once
/// GameInput::Button: the press and release frames of the virtual button "Confirm" (the primary touch or pointer
/// button in the game's bindings). Launchers fire on the release; the first-input check reacts to the press.
namespace sm::GameInput {

class Button {
 public:
  Button() = delete;
  /// Name of the engine's virtual button both tests read.
  static constexpr const char* ConfirmStr = "Confirm";
  /// True on the frame in which "Confirm" is released.
  [[nodiscard]] static bool Confirm();
  /// True on the frame in which "Confirm" is pressed.
  [[nodiscard]] static bool Fire();
};

}  // namespace sm::GameInput
