#pragma once
/// TweenLabel: a short-lived floating text at a point of the scene. Each time it is enabled it plays an enter phase
/// (fade in, grow to its saved size, slide into its saved place), holds for `showTime`, plays an exit phase (fade
/// out, shrink, slide away) and then ends: it switches itself off and is destroyed or returned to the LabelPool.
///
/// Configure it with the setters before or in the frame it is enabled: the routine waits for the end of that frame
/// before the enter tweens start. The enter setters act at once (SetEnterAlpha(0) makes it invisible now, and
/// SetEnterOffset moves it away from the origin it saves); the exit setters only record targets. Times are seconds
/// of scaled game time.
#include <optional>
#include <string>

#include "PelluxRunTime/motion/transform_data.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"
#include "platform/tween/ease.h"

namespace sm {

class Text;

class TweenLabel : public Component {
  SM_COMPONENT(TweenLabel, Component)
  static void Reflect(TypeBuilder<TweenLabel>& t);

  Ref<Text> textMesh;     // the label's text
  float enterTime = 0;    // seconds of the enter tweens
  float showTime = 1;     // seconds held after the enter phase
  float exitTime = 0;     // seconds of the exit tweens
  bool hasEnterAlpha = false;
  bool hasEnterScale = false;
  bool hasEnterPos = false;
  bool hasExitAlpha = false;
  bool hasExitScale = false;
  bool hasExitPos = false;
  bool destroyOnComplete = false;  // destroy the label at its end instead of returning it to the pool
  EaseType enterScaleEase = EaseType::Linear;
  EaseType enterPosEase = EaseType::Linear;
  EaseType exitScaleEase = EaseType::Linear;
  EaseType exitPosEase = EaseType::Linear;
  float exitAlpha = 0;
  Vec3 exitOffset{0};  // world offset from the saved position
  Vec3 exitScale{0};   // local scale at the end of the exit
  std::optional<TransformData> originTransform;  // where the enter tweens return to (runtime state, not saved)

  /// World position saved in the origin (the origin must have been saved).
  [[nodiscard]] Vec3 orgPosition() const;
  /// Local scale saved in the origin (the origin must have been saved).
  [[nodiscard]] Vec3 orgLocalScale() const;
  /// The text's string ("" without a text).
  [[nodiscard]] std::string text() const;
  void SetText(std::string str);

  /// World position := `position`, and the origin is saved again there.
  void SetPosition(Vec3 position);
  /// Local scale := `scale`, and the origin is saved again with it.
  void SetScale(Vec3 scale);
  /// The text's alpha := `alpha` now; the enter phase fades it to 1.
  void SetEnterAlpha(float alpha);
  /// Saves the origin if none; local scale := `scale` now; the enter phase grows back to the saved scale.
  void SetEnterScale(Vec3 scale);
  void SetEnterScale() { SetEnterScale(Vec3(0)); }
  /// Saves the origin if none; world position += `offset` now; the enter phase moves back to the saved position.
  void SetEnterOffset(Vec3 offset);
  void SetExitAlpha(float alpha);
  void SetExitScale(Vec3 scale);
  void SetExitScale() { SetExitScale(Vec3(0)); }
  void SetExitOffset(Vec3 offset);
  void SetEnterExitAlpha(float alpha);
  void SetEnterExitScale(Vec3 scale);
  /// Plain time setters: stored as given (no defaulting).
  void SetEnterTime(float value) { enterTime = value; }
  void SetShowTime(float value) { showTime = value; }
  void SetExitTime(float value) { exitTime = value; }
  void SetEnterScaleEase(EaseType e) { enterScaleEase = e; }
  void SetEnterPosEase(EaseType e) { enterPosEase = e; }
  void SetExitScaleEase(EaseType e) { exitScaleEase = e; }
  void SetExitPosEase(EaseType e) { exitPosEase = e; }
  void SetDestroyOnComplete(bool state) { destroyOnComplete = state; }

  /// Saves the current transform as the origin when none is saved or `forceSave`.
  void SaveOriginTransform(bool forceSave);
  /// enterTime := 0.3 when it is not positive.
  void CheckDefaultEnterTime();
  /// exitTime := 0.6 when it is not positive.
  void CheckDefaultExitTime();
  void EnterTween();
  void ExitTween();
  /// Switches the component off, then destroys the label or returns it to the pool.
  void OnTweenEnd();

  void OnEnable() override;

 private:
  Routine OnEnableCheck();
};

}  // namespace sm
