#pragma once
/// PointerGUI: an on-screen finger that mirrors the player's primary pointer: it jumps to a press, presses down onto
/// its shadow with a growing ring, follows the drag with critically damped smoothing, lifts on release and vanishes
/// 0.06 + 0.2 + 0.6 = 0.86 s after the release unless pressed again. Sits on a screen-space UI object.
#include "PelluxRunTime/tween/tween_id.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace sm {
class BasicShapeImage;
}

namespace sm::TarvelGUI {

class PointerGUI : public Component {
  SM_COMPONENT(PointerGUI, Component)
  static void Reflect(TypeBuilder<PointerGUI>& t);

  Ref<Object> clickGrow;                      // ring shown at a press
  Ref<BasicShapeImage> clickGrowImage;   // the ring's image (colour, stroke, fall-off)
  Ref<Object> fingerFace;                     // the finger
  Ref<Object> fingerShadow;                   // its local position is the finger's pressed position
  float moveSmoothTime = 0.1f;                // seconds of smoothing while dragging
  Color growStart = Color::White(), growMid = Color::White(), growEnd = Color::Clear();
  float growStrokeStart = 75, growStrokeMid = 5, growStrokeEnd = 0;
  float growFallOffStart = 26, growFallOffEnd = 50;
  Vec3 fingerFaceLocalPos{0};  // the raised finger's local position, read when it starts
  Vec3 mouseVelocity{0};       // state of the drag smoothing
  static constexpr float clickDownDuration = 0.06f;
  TweenID clickTween, delayDispearTween, clickGrowColorTween, clickGrowStrokeTween, clickGrowFallOffTween;

  /// Cancels the pending disappearance; shows or hides the ring, the finger and its shadow.
  void SetVisual(bool _state);
  /// The ring's press: colour to growMid, stroke and fall-off from their start values (applied at once).
  void ClickGrow();
  /// The finger presses onto its shadow (0.06 s).
  void ClickAnimation();
  /// The finger lifts back (0.2 s after 0.06 s), then DelayDispear.
  void RecoverAnimation();
  /// The ring fades to growEnd and thins to growStrokeEnd.
  void ClickFade();
  /// SetVisual(false) in 0.6 s.
  void DelayDispear();

  void Start() override;
  void Update() override;
};

}  // namespace sm::TarvelGUI
