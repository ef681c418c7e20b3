/*
 * Plays stretches on one bound object by handing its transform to ScaleUtil, with the scale taken
 * in BindTo as the rest state that Reset and Recover return to.
 */
#include "PelluxRunTime/motion/stretch_tween.h"

#include "PelluxRunTime/motion/scale_util.h"
#include "PelluxRunTime/tween/tween_ext.h"
#include "platform/core/transform.h"

namespace sm {

void StretchTween::BindTo(Object* _go) {
  gameobject = _go;
  // Binding to null keeps the previous rest scale; binding in mid-stretch makes the stretched
  // scale the rest scale.
  if (_go) orgScale = _go->transform()->localScale();
}

Vec3 StretchTween::localScale() const {
  Object* o = gameobject.get();
  return o ? o->transform()->localScale() : orgScale;
}

void StretchTween::Reset() {
  if (Object* o = gameobject.get()) o->transform()->SetLocalScale(orgScale);
}

TweenDescr StretchTween::Recover() {
  Object* o = gameobject.get();
  return o ? TweenExt::TweenScale(o->transform(), orgScale, 0.1f) : TweenDescr();
}

TweenDescr StretchTween::TweenTo(float axisValue, Axis axis) {
  Object* o = gameobject.get();
  return o ? ScaleUtil::TweenStretchTo(*o->transform(), axisValue, axis) : TweenDescr();
}

TweenDescr StretchTween::TweenBy(float factor, Axis axis) {
  Object* o = gameobject.get();
  // Starting from orgScale stops repeats from compounding: factor 2 twice on rest scale 1 targets
  // 2, not 4.
  return o ? ScaleUtil::TweenStretchBy(*o->transform(), orgScale, factor, axis) : TweenDescr();
}

StretchTween::Axis StretchTween::ForLock(Axis stretched, Axis lock) {
  switch (stretched) {
    // X with Y locked gives XZ: stretching (1, 1, 1) to 2 yields (2, 1, 0.5).
    case Axis::X: return lock == Axis::Y ? Axis::XZ : lock == Axis::Z ? Axis::XY : Axis::X;
    case Axis::Y: return lock == Axis::X ? Axis::YZ : lock == Axis::Z ? Axis::YX : Axis::Y;
    case Axis::Z: return lock == Axis::X ? Axis::ZY : lock == Axis::Y ? Axis::ZX : Axis::Z;
    default: return Axis::NONE;
  }
}

}  // namespace sm
