#pragma once
/// Buttons: a click event fired when the pointer is pressed and released over the button's graphics.
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace sm {

class Graphic;

class Button final : public Component {
  SM_COMPONENT(Button, Component)
  static void Reflect(TypeBuilder<Button>& t);

  bool interactable = true;
  Event onClick;               // editor-bound calls and code listeners
  Ref<Graphic> targetGraphic;  // tinted while pressed (the Graphic on the same object when unset)
  Color pressedColor{0.82f, 0.82f, 0.86f, 1};
  Color disabledColor{0.75f, 0.75f, 0.75f, 0.6f};

  /// Fires onClick now (as a completed press would); nothing when not interactable or not active and enabled.
  void Click();
  /// True between a press on the button and its release.
  [[nodiscard]] bool isPressed() const { return pressed_; }

  /// Event system hooks.
  void PointerDown();
  void PointerUp(bool over);

  void OnDisable() override;
  void LateUpdate() override;

 private:
  [[nodiscard]] Graphic* Target() const;
  bool pressed_ = false;
};

}  // namespace sm
