/*
 * Moves the object along a parabola driven by one tween from 0 to 1. ComputeArc turns the settings
 * into launch speed, acceleration and duration, and Play starts a flight only if that arc is
 * valid. The tween's callback then places the object from the captured numbers, while mainTween
 * keeps the handle that Cancel uses.
 */
#include "PelluxRunTime/motion/throw_motion.h"

#include <cmath>

#include "PelluxRunTime/tween/tween_ext.h"
#include "platform/core/log.h"
#include "platform/core/object.h"

namespace sm {

void ThrowMotion::Reflect(TypeBuilder<ThrowMotion>& t) {
  t.Field<&ThrowMotion::offset>("offset");
  t.Field<&ThrowMotion::tweenType>("tweenType");
  t.Field<&ThrowMotion::timeToHeight>("timeToHeight");
  t.Field<&ThrowMotion::height>("height");
  t.Method<&ThrowMotion::Play>("Play");
  t.Method<&ThrowMotion::Cancel>("Cancel");
}

ThrowMotion::Arc ThrowMotion::ComputeArc() const {
  Arc arc;
  // The negated test also rejects a NaN time, which a plain <= 0 would let through.
  if (!(timeToHeight > 0) || !std::isfinite(timeToHeight) || !std::isfinite(height) ||
      !std::isfinite(offset.y))
    return arc;
  // Speed must reach zero at the top: height 3 in 0.3 s gives v0 = 20 and a = -66.7.
  arc.launchSpeed = 2 * height / timeToHeight;
  arc.acceleration = -arc.launchSpeed / timeToHeight;
  float pull = arc.launchSpeed / timeToHeight;  // |a|
  float drop = height - offset.y;               // from the top down to the landing height
  // A top below the landing point, or no rise at all, leaves the fall time without a real root.
  if (!(pull > 0) || !(drop >= 0)) return arc;
  // From drop = pull × t² / 2; with offset.y 0 the example falls 3 in 0.3 s, 0.6 s in all.
  arc.fallTime = std::sqrt(2 * drop / pull);
  arc.duration = timeToHeight + arc.fallTime;
  arc.valid = std::isfinite(arc.duration);
  return arc;
}

void ThrowMotion::Play() {
  Arc arc = ComputeArc();
  if (!arc.valid) {
    LogWarning("motion", Str("ThrowMotion on '", gameObject()->name, "': no arc rises ", height, " in ",
                             timeToHeight, " s and comes down to offset y ", offset.y,
                             " (needs timeToHeight > 0 and height >= offset.y, height > 0); not thrown"));
    return;
  }
  Vec3 start = transform()->position();
  Vec3 end = start + offset;
  float duration = arc.duration, v0 = arc.launchSpeed, a = arc.acceleration;
  TweenDescr d = TweenExt::Tween(this, 0.0f, 1.0f);
  TweenExt::setTweenId(d, mainTween);
  d.SetEase(tweenType).SetDuration(duration);
  // Start, end and arc are captured by value, so editing the fields in mid-flight changes only the
  // next throw.
  d.SetOnUpdateRaw(
      [this, start, end, duration, v0, a](const TweenUpdate& up) {
        float u = up.value.x;
        // Only x and z use the clamped progress; an ease that overshoots 1 carries y further along
        // the parabola.
        float h = math::Clamp01(u);
        float tau = duration * u;
        Vec3 p = start + (end - start) * h;
        p.y = start.y + v0 * tau + a * tau * tau / 2;
        transform()->SetPosition(p);
      },
      UpdateKind::Numeric);
}

void ThrowMotion::Cancel() { mainTween.Cancel(); }

}  // namespace sm
