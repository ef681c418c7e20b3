/*
 * Keeps a clamped value and passes its 0..1 ratio to the virtual drawing hooks. Both setters store
 * the value first and take the ratio from it; SetProgress then draws once, while AnimateProgress
 * lets a tween in `mainTween` call UpdateUI repeatedly and UpdateUIEnd at the end.
 */
#include "game/hud/progress_bar.h"

#include "PelluxRunTime/tween/tween_ext.h"

namespace sm::TarvelGUI {

void ProgressBar::ProgressData::SetCurrentValue(float v) {
  if (v < min)
    _value = min;
  else if (v > max)
    _value = max;
  else
    _value = v;
}

float ProgressBar::ProgressData::ratio() const {
  // Guards the division below for an empty range.
  if (min == max) return 0;
  // The clamp matters after SetMinMax, which leaves the value alone: a value of 0.5 in a new range
  // of 2..4 gives -0.75, which becomes 0.
  return math::Clamp01((_value - min) / (max - min));
}

void ProgressBar::ProgressData::SetRatio(float r) { SetCurrentValue(min + (max - min) * math::Clamp01(r)); }

void ProgressBar::ProgressData::Reflect(RecordBuilder<ProgressData>& b) {
  b.Field<&ProgressData::_value>("_value");
  b.Field<&ProgressData::min>("min");
  b.Field<&ProgressData::max>("max");
  b.Field<&ProgressData::tweenRatio>("tweenRatio");
}

void ProgressBar::Reflect(TypeBuilder<ProgressBar>& t) {
  t.Field<&ProgressBar::data>("data");
  t.Method<&ProgressBar::SetProgress>("SetProgress");
}

void ProgressBar::Init() {
  if (hasInit.Try()) return;
  // Comes before SetProgress, whose UpdateUI call needs the display to be built.
  InitUI();
  data.min = 0;
  data.max = 1;
  SetProgress(0.5f);
}

void ProgressBar::SetMinMax(float a, float b) {
  data.min = a;
  data.max = b;
}

void ProgressBar::SetProgress(float input) {
  data.SetCurrentValue(input);
  // A running animation would otherwise draw over the new ratio on its next update.
  mainTween.Cancel();
  UpdateUI(data.ratio());
}

TweenDescr ProgressBar::AnimateProgress(float input) {
  // The value jumps to its target at once and only the drawing lags, so value() already returns
  // the new value during the animation.
  data.SetCurrentValue(input);
  TweenExt::setTweenId(TweenExt::Tween(this, data.tweenRatio, data.ratio())
                           .SetEase(EaseType::EaseOutCirc)
                           .SetOnUpdate([ref = Ref<ProgressBar>(this)](float r) {
                             if (ProgressBar* b = ref.get()) b->UpdateUI(r);
                           })
                           .SetOnComplete([ref = Ref<ProgressBar>(this)] {
                             if (ProgressBar* b = ref.get()) b->UpdateUIEnd();
                           }),
                       mainTween);
  return mainTween.tween();
}

}  // namespace sm::TarvelGUI
