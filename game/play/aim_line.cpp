/*
 * Keeps the line's start on origin while its end chases aimPos through a smoothed length. Blink
 * disables the component, which stops Update and freezes the line in place for the flash; Show
 * enables it again, and also reactivates the object that Hide switched off.
 */
#include "game/play/aim_line.h"

#include <limits>

#include "PelluxRunTime/tween/tween_ext_shape.h"
#include "platform/core/object.h"
#include "platform/core/time.h"
#include "platform/render/shapes.h"

namespace sm {

void AimLine::Reflect(TypeBuilder<AimLine>& t) {
  t.Field<&AimLine::line>("line");
  t.Field<&AimLine::dashOffsetTime>("dashOffsetTime");
  t.Field<&AimLine::smoothTime>("smoothTime");
  t.Method<&AimLine::Blink>("Blink");
  t.Method<&AimLine::Hide>("Hide");
}

void AimLine::Start() {
  if (LineShape* l = line.get()) TweenExtShape::TweenDashOffset(l, 1.0f).SetDuration(dashOffsetTime).SetRepeat(-1);
}

void AimLine::Update() {
  LineShape* l = line.get();
  if (!l) return;
  // Only the length is smoothed, so the line turns to a new direction at once. lengthDampVel
  // carries the smoothing speed between frames, and infinity means no speed limit.
  length = math::SmoothDamp(length, targetLength(), lengthDampVel, smoothTime, std::numeric_limits<float>::infinity(),
                            Time::deltaTime());
  l->start = origin;
  l->end = origin + direction() * length;
}

void AimLine::Show(Color color) {
  LineShape* l = line.get();
  if (!l) return;
  l->gameObject()->SetActive(true);
  SetEnabled(true);
  TweenExtShape::TweenColor(l, color).SetDuration(0.4f);
}

void AimLine::Blink() {
  SetEnabled(false);
  LineShape* l = line.get();
  if (!l) return;
  TweenExtShape::TweenColor(l, Color::White()).SetLoopPingPong(2).SetDuration(0.08f);
  TweenExtShape::TweenAlpha(l, 0.0f).SetDelay(0.4f).SetDuration(0.01f);
}

void AimLine::Hide() {
  if (LineShape* l = line.get()) l->gameObject()->SetActive(false);
}

}  // namespace sm
