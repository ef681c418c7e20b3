/*
 * Exercises the HUD's parts without a player: countdown, toasts, pooled labels, a moving runner
 * and animated shape images. Start launches these as events, delayed calls and tweens that then
 * run by themselves. Update works apart from them and replays a drag by feeding made-up pointer
 * events into the input system. The labels keep their count in labels_, the drag its state in
 * clock_ and pressed_.
 */
#include "game/hud/hud_showcase.h"

#include <cmath>
#include <string>

#include "PelluxRunTime/tween/tween_ext.h"
#include "PelluxRunTime/tween/tween_ext_rounded_image.h"
#include "game/hud/label_pool.h"
#include "game/hud/toast.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/render/ui/shape_image.h"

namespace sm::TarvelGUI {

using R = TweenExtRoundedImage;

void HudShowcase::Reflect(TypeBuilder<HudShowcase>& t) {
  t.Field<&HudShowcase::runner>("runner");
  t.Field<&HudShowcase::runFrom>("runFrom");
  t.Field<&HudShowcase::runTo>("runTo");
  t.Field<&HudShowcase::shapes>("shapes");
  t.Field<&HudShowcase::rings>("rings");
  t.Field<&HudShowcase::labelPlaces>("labelPlaces");
  t.Field<&HudShowcase::dragFrom>("dragFrom");
  t.Field<&HudShowcase::dragTo>("dragTo");
  t.Field<&HudShowcase::dragPeriod>("dragPeriod");
  t.Field<&HudShowcase::toastCount>("toastCount");
}

void HudShowcase::Start() {
  // CountDownLabel adds its listener in Awake, so a dispatch from Start reaches the labels that
  // woke with this scene.
  TweenExt::Dispatch(this, GameEvent::CountDownStart);
  TweenExt::After(this, 0.1f, [this] {
    for (int i = 1; i <= toastCount; ++i) Toast::Show("Toast " + std::to_string(i) + " of " + std::to_string(toastCount));
  });
  auto showLabel = [this] {
    if (labelPlaces.empty()) return;
    const Vec3 at = labelPlaces[size_t(labels_) % labelPlaces.size()];
    // The numbers run 2, 4, 8 up to 2048 (2 << 10) and then start again at 2. The places wrap by
    // their own count, so number and place pair up differently from round to round.
    LabelPool::Show(at, std::to_string(2 << (labels_ % 11)));
    ++labels_;
  };
  showLabel();
  TweenExt::setTweenId(TweenExt::Every(this, 0.4f, showLabel), labelTween_);
  if (Transform* r = runner.get()) {
    r->SetPosition(runFrom);
    TweenExt::TweenPos(r, runTo, 3).SetEase(EaseType::EaseInOutSine).SetLoopPingPong(-1);
  }
  for (const auto& s : shapes)
    if (ShapeImage* img = s.get()) Animate(*img);
  for (const auto& s : rings)
    if (BasicShapeImage* img = s.get()) {
      R::TweenStroke(img, Vec2(4, 30)).SetDuration(1.2f).SetLoopPingPong(-1);
      R::TweenFallOff(img, Vec2(0, 14)).SetDuration(1.2f).SetLoopPingPong(-1);
    }
}

void HudShowcase::Animate(ShapeImage& img) {
  // The shape is read once, when the tweens are made; a later change of drawShape does not replace
  // them.
  switch (img.drawShape) {
    case DrawShape::Circle:
      // A radius of 50 swings between 30 and 50; both ends are worked out before the tween changes
      // the radius.
      R::TweenRadius(&img, Vec2(img.circle().radius * 0.6f, img.circle().radius)).SetDuration(0.9f).SetLoopPingPong(-1);
      break;
    case DrawShape::Triangle:
    case DrawShape::Rectangle:
      R::TweenCornerRadius(&img, Vec2(0, 40)).SetDuration(1).SetLoopPingPong(-1);
      R::TweenRotation(&img, Vec2(-12, 12)).SetDuration(1.4f).SetEase(EaseType::EaseInOutSine).SetLoopPingPong(-1);
      break;
    case DrawShape::Pentagon:
    case DrawShape::Hexagon:
      R::TweenTipSize(&img, Vec2(10, 60)).SetDuration(1).SetLoopPingPong(-1);
      break;
    case DrawShape::NStarPolygon:
      R::TweenSideCount(&img, Vec2(4, 9)).SetDuration(2).SetLoopPingPong(-1);
      // A full turn ends looking as it began, so repeating it shows no jump and the star keeps
      // turning one way, where a ping-pong would turn it back.
      R::TweenRotation(&img, 360.0f).SetDuration(6).SetRepeat(-1);
      R::TweenInset(&img, Vec2(0.2f, 0.6f)).SetDuration(1.5f).SetLoopPingPong(-1);
      break;
    case DrawShape::None:
      break;
  }
  // Independent of the switch, so an image gets its gradient tween with any shape, None included.
  if (img.gradientEffect().enabled) {
    Gradient to;
    to.SetTwoColors(Color(1.0f, 0.79f, 0.16f, 1), Color(0.15f, 0.65f, 0.6f, 1));
    R::TweenGradient(&img, to);
  }
}

void HudShowcase::Update() {
  // The replayed drag: down, an S-shaped sweep from dragFrom to dragTo, up, then a rest until the next period.
  clock_ += Time::deltaTime();
  // dragPeriod must be above 0, since fmod by 0 gives NaN and no press would ever start.
  const float t = std::fmod(clock_, dragPeriod);
  // A period of 2 s presses at 0.3, releases at 0.3 + 1.2 = 1.5 and rests until 2. The period has
  // to be longer than 0.75 s, or t wraps before it reaches releaseAt.
  const float pressAt = 0.3f, releaseAt = 0.3f + dragPeriod * 0.6f;
  InputSystem* input = Input::System();
  if (!input) return;
  const Vec2 screen{float(Screen::width()), float(Screen::height())};
  // The clamp puts the release exactly on dragTo, however late its frame comes.
  const float u = math::Clamp01((t - pressAt) / (releaseAt - pressAt));
  Vec2 at = dragFrom + (dragTo - dragFrom) * u;
  // One sine wave over the sweep: 0.04 at a quarter of the way, -0.04 at three quarters and
  // practically 0 at both ends, so the end points are kept.
  at.y += 0.04f * std::sin(u * 2 * PI);
  InputEvent e;
  // The path is given in shares of the screen, so it fits any resolution.
  e.position = at * screen;
  // pressed_ pairs each down with one up. If a long frame jumps over the whole window, nothing is
  // sent; if it jumps over the release only, the pointer stays down and moves on until releaseAt
  // of the next period.
  if (!pressed_ && t >= pressAt && t < releaseAt) {
    e.type = InputEventType::PointerDown;
    pressed_ = true;
  } else if (pressed_ && t >= releaseAt) {
    e.type = InputEventType::PointerUp;
    pressed_ = false;
  } else if (pressed_) {
    e.type = InputEventType::PointerMove;
  } else {
    return;
  }
  input->Feed(e);
}

}  // namespace sm::TarvelGUI
