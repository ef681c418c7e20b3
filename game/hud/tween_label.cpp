/*
 * Plays a text label through enter, hold and exit, then destroys it or returns it to the
 * LabelPool. The setters prepare a showing: enter setters put the label into its starting look at
 * once, exit setters only store targets. The saved origin links the two, being the resting place
 * and scale that the enter tweens lead to and the exit offset is measured from. Enabling the
 * component starts the routine that runs the phases, so a caller configures the label in the same
 * frame.
 */
#include "game/hud/tween_label.h"

#include "PelluxRunTime/motion/game_util.h"
#include "PelluxRunTime/tween/tween_ext.h"
#include "PelluxRunTime/tween/tween_ext_text.h"
#include "game/hud/label_pool.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/text.h"
#include "platform/tween/tween_engine.h"

namespace sm {

void TweenLabel::Reflect(TypeBuilder<TweenLabel>& t) {
  t.Field<&TweenLabel::textMesh>("textMesh");
  t.Field<&TweenLabel::enterTime>("enterTime");
  t.Field<&TweenLabel::showTime>("showTime");
  t.Field<&TweenLabel::exitTime>("exitTime");
  t.Field<&TweenLabel::hasEnterAlpha>("hasEnterAlpha");
  t.Field<&TweenLabel::hasEnterScale>("hasEnterScale");
  t.Field<&TweenLabel::hasEnterPos>("hasEnterPos");
  t.Field<&TweenLabel::hasExitAlpha>("hasExitAlpha");
  t.Field<&TweenLabel::hasExitScale>("hasExitScale");
  t.Field<&TweenLabel::hasExitPos>("hasExitPos");
  t.Field<&TweenLabel::destroyOnComplete>("destroyOnComplete");
  t.Field<&TweenLabel::enterScaleEase>("enterScaleEase");
  t.Field<&TweenLabel::enterPosEase>("enterPosEase");
  t.Field<&TweenLabel::exitScaleEase>("exitScaleEase");
  t.Field<&TweenLabel::exitPosEase>("exitPosEase");
  t.Field<&TweenLabel::exitAlpha>("exitAlpha");
  t.Field<&TweenLabel::exitOffset>("exitOffset");
  t.Field<&TweenLabel::exitScale>("exitScale");
}

// Without a saved origin it logs an error and falls back to the current position. That happens
// when hasEnterPos or hasExitPos is set as a field and no setter has saved the origin.
Vec3 TweenLabel::orgPosition() const {
  if (!originTransform) {
    LogError("hud", Str("TweenLabel '", gameObject()->name, "': the origin was read before it was saved"));
    return transform()->position();
  }
  return originTransform->position;
}

Vec3 TweenLabel::orgLocalScale() const {
  if (!originTransform) {
    LogError("hud", Str("TweenLabel '", gameObject()->name, "': the origin was read before it was saved"));
    return transform()->localScale();
  }
  return originTransform->localScale;
}

std::string TweenLabel::text() const {
  const Text* t = textMesh.get();
  return t ? t->text : std::string();
}

void TweenLabel::SetText(std::string str) {
  if (Text* t = textMesh.get()) t->SetText(std::move(str));
}

// Without forceSave the first save stands, so several enter setters can follow each other. From y
// = 5 and scale 1, SetEnterScale(0) and then SetEnterOffset(0, -1, 0) leave the label at y = 4 and
// scale 0, with the origin still at y = 5 and scale 1.
void TweenLabel::SaveOriginTransform(bool forceSave) {
  if (!originTransform || forceSave) originTransform = GameUtil::Copy(*transform());
}

// Fills in a duration only where none is set; a positive enterTime is kept.
void TweenLabel::CheckDefaultEnterTime() {
  if (enterTime <= 0) enterTime = 0.3f;
}

void TweenLabel::CheckDefaultExitTime() {
  if (exitTime <= 0) exitTime = 0.6f;
}

void TweenLabel::SetPosition(Vec3 position) {
  transform()->SetPosition(position);
  SaveOriginTransform(true);
}

// The forced save takes the whole transform, position included, so this belongs before
// SetEnterOffset, whose shifted position would otherwise become the origin.
void TweenLabel::SetScale(Vec3 scale) {
  transform()->SetLocalScale(scale);
  SaveOriginTransform(true);
}

void TweenLabel::SetEnterAlpha(float alpha) {
  if (Text* t = textMesh.get()) t->SetAlpha(alpha);
  hasEnterAlpha = true;
  CheckDefaultEnterTime();
}

void TweenLabel::SetEnterScale(Vec3 scale) {
  SaveOriginTransform(false);
  transform()->SetLocalScale(scale);
  hasEnterScale = true;
  CheckDefaultEnterTime();
}

void TweenLabel::SetEnterOffset(Vec3 offset) {
  SaveOriginTransform(false);
  transform()->SetPosition(transform()->position() + offset);
  hasEnterPos = true;
  CheckDefaultEnterTime();
}

void TweenLabel::SetExitAlpha(float alpha) {
  exitAlpha = alpha;
  hasExitAlpha = true;
  CheckDefaultExitTime();
}

void TweenLabel::SetExitScale(Vec3 scale) {
  exitScale = scale;
  hasExitScale = true;
  CheckDefaultExitTime();
}

void TweenLabel::SetExitOffset(Vec3 offset) {
  exitOffset = offset;
  hasExitPos = true;
  CheckDefaultExitTime();
}

void TweenLabel::SetEnterExitAlpha(float alpha) {
  SetEnterAlpha(alpha);
  SetExitAlpha(alpha);
}

void TweenLabel::SetEnterExitScale(Vec3 scale) {
  SetEnterScale(scale);
  SetExitScale(scale);
}

// Alpha always rises to 1, whatever it was before SetEnterAlpha; scale and position return to the
// saved origin.
void TweenLabel::EnterTween() {
  if (hasEnterAlpha) (void)TweenExtText::TweenAlpha(textMesh.get(), 1.0f).SetDuration(enterTime);
  if (hasEnterScale)
    (void)TweenExt::TweenScale(transform(), orgLocalScale(), enterTime).SetEase(enterScaleEase);
  if (hasEnterPos) (void)TweenExt::TweenPos(transform(), orgPosition(), enterTime).SetEase(enterPosEase);
}

void TweenLabel::ExitTween() {
  if (hasExitAlpha) (void)TweenExtText::TweenAlpha(textMesh.get(), exitAlpha).SetDuration(exitTime);
  if (hasExitScale) (void)TweenExt::TweenScale(transform(), exitScale, exitTime).SetEase(exitScaleEase);
  // Measured from the origin and not from the current place, so the end point is the same even if
  // the enter tween stopped short.
  if (hasExitPos)
    (void)TweenExt::TweenPos(transform(), orgPosition() + exitOffset, exitTime).SetEase(exitPosEase);
}

void TweenLabel::OnTweenEnd() {
  // Switched off before it goes back, so that the next SetEnabled(true) is a real change and runs
  // OnEnable again.
  SetEnabled(false);
  if (destroyOnComplete)
    world().Destroy(gameObject());
  else
    LabelPool::Despawn(gameObject(), 0);
}

void TweenLabel::OnEnable() { StartRoutine(OnEnableCheck()); }

Routine TweenLabel::OnEnableCheck() {
  // A reused object may still carry tweens from its last showing, which would fight the new ones.
  TweenEngine::Of(world()).CancelAll(gameObject());
  // Gives the code that enabled the label the rest of the frame to set text, place and times; the
  // durations below are read only after this.
  co_await WaitEndOfFrame{};
  EnterTween();
  // Counts the enter time even if no enter effect is on. With LabelPool::Show's times the exit
  // starts after 0.2 + 0.6 = 0.8 s and the label ends 0.3 s later.
  co_await WaitSeconds{enterTime + showTime};
  ExitTween();
  co_await WaitSeconds{exitTime};
  OnTweenEnd();
}

}  // namespace sm
