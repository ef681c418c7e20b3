#pragma once
/// GameInput::Drag: a touch or mouse drag read as a slider position, the slide ratio, a 2-vector whose components
/// stay within 0..1 and start at 0.5. A drag moves it relative to where it stood when the finger went down, scaled
/// by the screen width (heights too); the axes "Horizontal"/"Vertical" and "Shoulder" slide it toward an end at a
/// fixed speed when no pointer is held.
///
/// Scripts read it through the static members. The scene-unique instance that does the per-frame work is made on
/// first use (a "~Drag" object, not kept across scene loads) unless one placed in the scene registered itself.
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace sm::GameInput {

class Drag : public Component {
  SM_COMPONENT(GameInput::Drag, Component)
  static void Reflect(TypeBuilder<Drag>& t);

  float moveFactor = 1.8f;        // the ratio changes by this much for a drag as long as the screen is wide
  float keyboardMoveSpeed = 2;    // ratio per second while an axis is held
  Vec2 slideRatio{0.5f, 0.5f};    // the output; pointer input keeps each component within 0..1
  Vec2 mouseStartPos{0};          // pixels: pointer position when the current press began
  Vec2 startRatio{0};             // ratio the current drag is measured from
  Vec2 deltaRatio{0};             // the current drag's offset from startRatio, in ratio units
  float axisH = 0, axisV = 0, axisShoulder = 0;  // the latest readings of the three axes

  static constexpr const char* HorizontalStr = "Horizontal";
  static constexpr const char* VerticalStr = "Vertical";
  static constexpr const char* ShoulderStr = "Shoulder";

  /// The instance, created (and updated once, so the first read sees this frame's input) when there is none;
  /// nullptr only without a world.
  static Drag* instance();
  /// The instance's slide ratio ((0.5, 0.5) without a world).
  [[nodiscard]] static Vec2 ratio();
  [[nodiscard]] static float x() { return ratio().x; }
  [[nodiscard]] static float y() { return ratio().y; }
  /// low + (high − low) × x, kept within the range (a range is (low, high); either order).
  [[nodiscard]] static float GetX(Vec2 range);
  /// The same for y.
  [[nodiscard]] static float GetY(Vec2 range);
  /// Both the slide ratio and the drag's start ratio back to (0.5, 0.5); a drag in progress continues from there.
  static void ResetRatio();
  /// Sets the instance's drag sensitivity.
  static void SetMoveFactor(float value);

  /// The primary pointer position in screen pixels (origin bottom-left).
  [[nodiscard]] Vec2 mousePos() const;

  void Awake() override;
  void Update() override;

  /// The registered instance (empty until created or placed; a destroyed one reads as empty).
  static inline Ref<Drag> _instance;
};

}  // namespace sm::GameInput
