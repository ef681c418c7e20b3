#pragma once
/// ProgressBar: the base of a progress display. It keeps a value clamped into a range, turns it into a 0..1 ratio
/// and hands that ratio to drawing hooks that a derived display fills in — at once (SetProgress) or through a
/// 0.5-second ease-out-circ animation (AnimateProgress). The base draws nothing.
///
/// The animation starts from `data.tweenRatio`, which the base never writes: a derived display that wants each
/// animation to start where the last drawing ended keeps it equal to the ratio it drew.
#include "PelluxRunTime/input/try_true.h"
#include "PelluxRunTime/tween/tween_id.h"
#include "platform/core/component.h"

namespace sm::TarvelGUI {

class ProgressBar : public Component {
  SM_COMPONENT(ProgressBar, Component)
  static void Reflect(TypeBuilder<ProgressBar>& t);

  struct ProgressData {
    float _value = 0;
    float min = 0;
    float max = 1;
    float tweenRatio = 0;  // where AnimateProgress starts its animation

    [[nodiscard]] float currentValue() const { return _value; }
    /// _value := v clamped into [min, max].
    void SetCurrentValue(float v);
    /// The value's place in [min, max] as 0..1; 0 when min equals max.
    [[nodiscard]] float ratio() const;
    /// _value := min + (max − min) × r (r clamped to 0..1), clamped into [min, max].
    void SetRatio(float r);

    static void Reflect(RecordBuilder<ProgressData>& b);
  };

  ProgressData data;
  TweenID mainTween;  // the running progress animation
  TryTrue hasInit;    // makes Init run once

  /// Once only: InitUI, the range 0..1 (editor-set range values are overwritten), SetProgress(0.5).
  void Init();
  [[nodiscard]] float value() const { return data._value; }
  /// min := a, max := b; the value is not re-clamped and nothing is redrawn.
  void SetMinMax(float a, float b);
  /// Value := input (clamped); stops an animation; draws the new ratio at once.
  void SetProgress(float input);
  /// Value := input (clamped); animates from data.tweenRatio to the new ratio (replacing a running animation);
  /// returns the running tween.
  TweenDescr AnimateProgress(float input);

  /// Builds or resets the display.
  virtual void InitUI() {}
  /// Draws the 0..1 ratio.
  virtual void UpdateUI(float ratio) {}
  /// Called when an animation completes.
  virtual void UpdateUIEnd() {}

  void Awake() override { Init(); }
};

}  // namespace sm::TarvelGUI
