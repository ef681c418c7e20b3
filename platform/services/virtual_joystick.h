#pragma once
/// The on-screen virtual joystick: a pointer drag read as a horizontal and a vertical deflection in −1..1.
///
/// JoystickLogic is the arithmetic (press, drag, release in screen pixels, origin bottom-left so "up" is +y);
/// VirtualJoystick is the component that feeds it from the primary pointer of the input model. A floating joystick
/// centres itself where the finger goes down (inside `area`, or anywhere when the area is empty); a fixed one sits at
/// `center` and only takes presses within `radius` of it. The deflection is the drag divided by `radius`, limited
/// to the unit circle, with a dead zone rescaled so the output still starts at 0 and reaches 1. With a `graphic` set,
/// the joystick moves its base and knob (in pixels) and shows it only while held.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/input/input.h"
#include "platform/render/ui/joystick_graphic.h"

namespace sm {

class JoystickLogic {
 public:
  float radius = 100;   // pixels of drag for full deflection, > 0
  float deadZone = 0;   // 0..1 of the radius that reads as rest

  void Press(Vec2 origin) {
    origin_ = origin;
    pointer_ = origin;
    held_ = true;
  }
  void Drag(Vec2 pointer) {
    if (held_) pointer_ = pointer;
  }
  void Release() { held_ = false; }
  [[nodiscard]] bool held() const { return held_; }
  [[nodiscard]] Vec2 origin() const { return origin_; }
  /// (horizontal, vertical), each in −1..1, length at most 1; zero when not held.
  [[nodiscard]] Vec2 value() const;

 private:
  Vec2 origin_{0}, pointer_{0};
  bool held_ = false;
};

enum class JoystickMode { Floating, Fixed };
template <>
struct EnumNames<JoystickMode> {
  static constexpr EnumItem items[] = {{"Floating", 0}, {"Fixed", 1}};
  static constexpr bool flags = false;
};

class VirtualJoystick final : public Component {
  SM_COMPONENT(VirtualJoystick, Component)
  static void Reflect(TypeBuilder<VirtualJoystick>& t);

  float radius = 120;                     // pixels for full deflection
  float deadZone = 0.05f;                 // 0..1 of the radius
  JoystickMode mode = JoystickMode::Floating;
  Vec2 center{200, 200};                  // pixels, Fixed mode
  PixelRect area;                         // Floating mode: where a press may start (empty = whole screen)
  Ref<JoystickGraphic> graphic;           // optional drawing: shown while held, base at the origin, knob deflected

  /// Deflection to the right, −1..1 (0 at rest).
  [[nodiscard]] float horizontal() const { return Current().x; }
  /// Deflection upward, −1..1 (0 at rest).
  [[nodiscard]] float vertical() const { return Current().y; }
  [[nodiscard]] Vec2 direction() const { return Current(); }
  [[nodiscard]] bool isHeld() const;
  /// The joystick's centre this press, in pixels (for drawing the knob's base).
  [[nodiscard]] Vec2 origin() const { return logic_.origin(); }

  void Awake() override;
  void Update() override { Refresh(); }
  void OnDisable() override {
    logic_.Release();
    UpdateGraphic();
  }

 private:
  // Reads this frame's pointer once, whichever comes first: this Update or a reader's query.
  void Refresh() const;
  void UpdateGraphic() const;
  [[nodiscard]] Vec2 Current() const;

  mutable JoystickLogic logic_;
  mutable int64_t refreshedFrame_ = -1;
};

}  // namespace sm
