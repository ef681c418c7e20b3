/*
 * Mirrors mouse button 0 with a finger, its shadow and a ring. Update sorts each frame into press,
 * hold or release: a press snaps the object to the pointer and starts the press tweens, a hold
 * smooths it after the pointer, and a release starts the lift and the ring's fade. The lift's
 * completion schedules the hide, which a new press cancels through SetVisual. Press and release
 * store their tweens in the same TweenID members, so the later one replaces the earlier.
 */
#include "game/hud/pointer_gui.h"

#include "PelluxRunTime/tween/tween_ext.h"
#include "PelluxRunTime/tween/tween_ext_rounded_image.h"
#include "platform/core/object.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/render/ui/shape_image.h"
#include "platform/tween/follow.h"

namespace sm::TarvelGUI {

void PointerGUI::Reflect(TypeBuilder<PointerGUI>& t) {
  t.Field<&PointerGUI::clickGrow>("clickGrow");
  t.Field<&PointerGUI::clickGrowImage>("clickGrowImage");
  t.Field<&PointerGUI::fingerFace>("fingerFace");
  t.Field<&PointerGUI::fingerShadow>("fingerShadow");
  t.Field<&PointerGUI::moveSmoothTime>("moveSmoothTime");
  t.Field<&PointerGUI::growStart>("growStart");
  t.Field<&PointerGUI::growMid>("growMid");
  t.Field<&PointerGUI::growEnd>("growEnd");
  t.Field<&PointerGUI::growStrokeStart>("growStrokeStart");
  t.Field<&PointerGUI::growStrokeMid>("growStrokeMid");
  t.Field<&PointerGUI::growStrokeEnd>("growStrokeEnd");
  t.Field<&PointerGUI::growFallOffStart>("growFallOffStart");
  t.Field<&PointerGUI::growFallOffEnd>("growFallOffEnd");
}

// Read before a press can move the finger, since RecoverAnimation lifts it back to exactly this
// place.
void PointerGUI::Start() {
  if (Object* f = fingerFace.get()) fingerFaceLocalPos = f->transform()->localPosition();
}

void PointerGUI::Update() {
  const Vec2 pointer = Input::mousePosition();
  Transform* tf = transform();
  // Tested before GetMouseButton, which also holds in the frame of the press; the other way round,
  // the finger would glide over from its last place instead of jumping.
  if (Input::GetMouseButtonDown(0)) {
    tf->SetPosition(Vec3(pointer, tf->position().z));
    // Drops the speed left over from the previous drag, which would otherwise push the finger off
    // the new press point.
    mouseVelocity = Vec3(0);
    ClickGrow();
    SetVisual(true);
    ClickAnimation();
  } else if (Input::GetMouseButton(0)) {
    FollowParams damp;
    damp.law = FollowLaw::Damp;
    damp.smoothTime = moveSmoothTime;
    damp.maxSpeed = 0;
    const float dt = Time::deltaTime();
    Vec3 p = tf->position();
    // Each axis is smoothed separately with its own velocity component; z stays as it was.
    p.x = FollowStep(damp, p.x, pointer.x, mouseVelocity.x, dt);
    p.y = FollowStep(damp, p.y, pointer.y, mouseVelocity.y, dt);
    tf->SetPosition(p);
  } else if (Input::GetMouseButtonUp(0)) {
    RecoverAnimation();
    ClickFade();
  }
}

void PointerGUI::SetVisual(bool _state) {
  // Without this, a press within 0.6 s of the lift's end would have its finger hidden by the
  // earlier release.
  delayDispearTween.Cancel();
  for (const Ref<Object>* o : {&clickGrow, &fingerFace, &fingerShadow})
    if (Object* obj = o->get()) obj->SetActive(_state);
}

// With the default values the stroke runs from 75 to 5 and the fall-off from 26 to 50 in the first
// 0.1 s. The colour waits 0.1 s and then takes 0.1 s, so it reaches growMid 0.2 s after the press.
void PointerGUI::ClickGrow() {
  BasicShapeImage* img = clickGrowImage.get();
  if (!img) return;
  TweenExt::setTweenId(
      TweenExtRoundedImage::TweenColor(img, growMid).SetFromColor(growStart).SetDuration(0.1f).SetDelay(0.1f),
      clickGrowColorTween);
  img->strokeWidth = growStrokeStart;
  TweenExt::setTweenId(
      TweenExtRoundedImage::TweenStroke(img, Vec2(growStrokeStart, growStrokeMid)).SetDuration(0.1f),
      clickGrowStrokeTween);
  img->falloffDistance = growFallOffStart;
  TweenExt::setTweenId(
      TweenExtRoundedImage::TweenFallOff(img, Vec2(growFallOffStart, growFallOffEnd)).SetDuration(0.1f),
      clickGrowFallOffTween);
}

void PointerGUI::ClickAnimation() {
  Object* face = fingerFace.get();
  Object* shadow = fingerShadow.get();
  if (!face || !shadow) return;
  // The shadow's local position becomes the finger's, so the two land on each other only if they
  // share a parent space.
  TweenExt::setTweenId(TweenExt::TweenLocalPos(face->transform(), shadow->transform()->localPosition(),
                                               clickDownDuration)
                           .SetEase(EaseType::EaseOutCubic)
                           .CaptureStart()
                           .UpdateNow(),
                       clickTween);
}

void PointerGUI::RecoverAnimation() {
  Object* face = fingerFace.get();
  if (!face) return;
  TweenExt::setTweenId(TweenExt::TweenLocalPos(face->transform(), fingerFaceLocalPos, 0.2f)
                           .SetDelay(clickDownDuration)
                           .SetEase(EaseType::EaseOutQuint)
                           // The press tween belongs to the finger, not to this component.
                           .SetOnComplete([self = Ref<PointerGUI>(this)] {
                             if (PointerGUI* p = self.get()) p->DelayDispear();
                           }),
                       clickTween);
}

void PointerGUI::ClickFade() {
  BasicShapeImage* img = clickGrowImage.get();
  if (!img) return;
  // A release can come before the press colour has arrived, for example 0.05 s after the press, so
  // the fade is made to begin at growMid in either case.
  img->color = growMid;
  TweenExt::setTweenId(TweenExtRoundedImage::TweenColor(img, growEnd).SetDuration(0.2f), clickGrowColorTween);
  TweenExt::setTweenId(TweenExtRoundedImage::TweenStroke(img, growStrokeEnd).SetDuration(0.1f),
                       clickGrowStrokeTween);
}

void PointerGUI::DelayDispear() {
  // Capturing plain `this` works here because the delayed call is bound to this component, unlike
  // the lift tween, which belongs to the finger.
  TweenExt::setTweenId(TweenExt::After(this, 0.6f, [this] { SetVisual(false); }), delayDispearTween);
}

}  // namespace sm::TarvelGUI
