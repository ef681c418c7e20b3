#include "PelluxRunTime/motion/tween_stretch.h"

#include "PelluxRunTime/motion/scale_util.h"
#include "PelluxRunTime/tween/tween_ext.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace sm {
namespace {

StretchTween::Axis AsAxis(TweenStretch::Axis3 a) { return StretchTween::Axis(int(a) + 1); }
StretchTween::Axis AsAxis(TweenStretch::AxisLock a) { return StretchTween::Axis(int(a)); }

}  // namespace

void TweenStretch::Reflect(TypeBuilder<TweenStretch>& t) {
  t.Field<&TweenStretch::stretchAxis>("stretchAxis");
  t.Field<&TweenStretch::lockAxis>("lockAxis");
  t.Field<&TweenStretch::tweenAxis>("tweenAxis");
  t.Field<&TweenStretch::easeType>("easeType");
  t.Field<&TweenStretch::time>("time");
  t.Field<&TweenStretch::overshoot>("overshoot");
  t.Field<&TweenStretch::type>("type");
  t.Field<&TweenStretch::a>("a");
  t.Field<&TweenStretch::b>("b");
  t.Method<&TweenStretch::Play>("Play");
  t.Method<&TweenStretch::Skip>("Skip");
  t.Method<&TweenStretch::Cancel>("Cancel");
}

void TweenStretch::SetStretchAxis(Axis3 axis) {
  stretchAxis = axis;
  if (int(lockAxis) == int(axis) + 1) lockAxis = AxisLock::NONE;
  tweenAxis = StretchTween::ForLock(AsAxis(stretchAxis), AsAxis(lockAxis));
}

void TweenStretch::SetLockAxis(AxisLock axis) {
  lockAxis = axis;
  if (int(lockAxis) == int(stretchAxis) + 1) stretchAxis = stretchAxis == Axis3::X ? Axis3::Y : Axis3::X;
  tweenAxis = StretchTween::ForLock(AsAxis(stretchAxis), AsAxis(lockAxis));
}

bool TweenStretch::isEaseElastic() const {
  return easeType == EaseType::EaseInElastic || easeType == EaseType::EaseOutElastic ||
         easeType == EaseType::EaseInOutElastic;
}

void TweenStretch::Start() {
  if (restTaken_) return;  // a play before the first frame already took it; the scale may be mid-stretch now
  orgScale = transform()->localScale();
  restTaken_ = true;
}

void TweenStretch::ResetToRest() {
  transform()->SetLocalScale(orgScale);
  stretchTween.BindTo(gameObject());
}

void TweenStretch::Play() {
  if (!gameObject()->isLive()) return;  // a template is content being edited, not a playing object
  // Played before its first frame: the rest scale is the scale it has now, as Start would have taken it.
  if (!restTaken_) Start();
  mainTween.SkipToEnd();
  ResetToRest();
  if (hasStartValue()) {
    Vec3 start = hasLockAxis() ? ScaleUtil::StretchTo2D(orgScale, a, tweenAxis)
                               : ScaleUtil::StretchTo3D(orgScale, a, tweenAxis);
    transform()->SetLocalScale(start);
  }
  TweenDescr d = useToValue() ? stretchTween.TweenTo(b, tweenAxis) : stretchTween.TweenBy(b, tweenAxis);
  TweenExt::setTweenId(d, mainTween);
  d.SetEase(easeType).SetDuration(time);
  if (isEaseElastic()) d.SetOvershoot(overshoot);
}

void TweenStretch::Skip() { mainTween.SkipToEnd(); }

void TweenStretch::Cancel() {
  mainTween.Cancel();
  if (!restTaken_) return;  // never started: there is no rest scale to go back to
  ResetToRest();
}

}  // namespace sm
