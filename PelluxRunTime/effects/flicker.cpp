/*
 * Runs a blink as a repeating flip tween plus a separate one-shot completion call. The base class
 * decides when stateOn changes; the derived classes supply StoreState, which captures the off
 * look, and UpdateState, which shows the look that stateOn asks for. Blink leads to
 * StartFlickerTween, which captures the look afresh, so the target must be showing its off look at
 * that moment. The derived classes skip both steps when their target reference is empty.
 */
#include "PelluxRunTime/effects/flicker.h"

#include "PelluxRunTime/tween/tween_ext.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/render/ui/graphic.h"

namespace sm {

void Flicker::Reflect(TypeBuilder<Flicker>& t) {
  t.Field<&Flicker::duration>("duration")
      .Field<&Flicker::times>("times")
      .Field<&Flicker::resetWhenStart>("resetWhenStart")
      .Field<&Flicker::ignoreTimeScale>("ignoreTimeScale");
  t.Method<&Flicker::Blink>("Blink");
  t.Method<&Flicker::Reset>("Reset");
}

void Flicker::Start() { Store(); }

void Flicker::Store() {
  StoreState();
  stored_ = true;
}

void Flicker::Blink() {
  if (resetWhenStart) {
    // Brings the off look back before StartFlickerTween captures it; otherwise a restart in
    // mid-flicker would store the highlight as the normal look. Reset also runs the callback, so
    // each such Blink calls it once before the new flicker starts.
    Reset();
    StartFlickerTween();
  } else if (flickerTween.isNotTweening()) {
    StartFlickerTween();
  }
}

void Flicker::Reset() {
  flickerTween.Cancel();
  delayTween.Cancel();
  // Reset before the first frame: the off look is what the target shows now, not the fields' defaults.
  if (!stored_) Store();
  stateOn = false;
  UpdateState();
  if (callback) callback();
}

void Flicker::StartFlickerTween() {
  // Captured on every run, so a colour or scale changed since the last flicker becomes the new off
  // look.
  Store();
  if (times <= 0) {
    // A repeat count of 2·0 − 1 would mean "for ever" while the completion call fired at once: no flicker at all
    // is what zero times means, and the caller still hears that it is done.
    stateOn = false;
    UpdateState();
    CallOnComplete();
    return;
  }
  Ref<Flicker> self(this);
  // The start hook makes the first flip and the repeats make the rest. With times = 2 and duration
  // 0.1 there are 3 repeats, so the target goes on, off, on, off at 0, 0.1, 0.2 and 0.3 s. The
  // total is even, which is why it ends off.
  TweenDescr flips = TweenExt::Every(this, duration, [self] {
                       if (Flicker* f = self.get()) f->Flip();
                     })
                         .SetUseUnscaledTime(ignoreTimeScale)
                         .SetRepeat(flickerTimes())
                         .SetOnStart([self] {
                           if (Flicker* f = self.get()) f->Flip();
                         });
  TweenExt::setTweenId(flips, flickerTween);
  TweenDescr done = TweenExt::After(this, duration * float(flickerTimes()), [self] {
    if (Flicker* f = self.get()) f->CallOnComplete();
  });
  TweenExt::setTweenId(done, delayTween);
}

void Flicker::Flip() {
  stateOn = !stateOn;
  UpdateState();
}

void Flicker::CallOnComplete() {
  if (callback) callback();
}

// ---- ColorFlicker -----------------------------------------------------------------------------------------------

void ColorFlicker::Reflect(TypeBuilder<ColorFlicker>& t) {
  t.Field<&ColorFlicker::mainRenderer>("mainRenderer")
      .Field<&ColorFlicker::type>("type")
      .Field<&ColorFlicker::toColor>("toColor")
      .Field<&ColorFlicker::toAlpha>("toAlpha")
      .Field<&ColorFlicker::toEmissionColor>("toEmissionColor")
      .Field<&ColorFlicker::fromColor>("fromColor");
  t.Method<&ColorFlicker::ResetEmission>("ResetEmission");
}

void ColorFlicker::ResetEmission() {
  // Reads the shared material, while StoreState and UpdateState work on the renderer's own copy,
  // so a flicker in progress does not affect the value picked up.
  if (Renderer* r = mainRenderer.get()) toEmissionColor = r->sharedMaterial()->GetColor(EMISSION);
}

void ColorFlicker::StoreState() {
  Renderer* r = mainRenderer.get();
  if (!r) return;
  Material& m = *r->material();
  if (isEmissionType()) {
    // A material without emission glows with none; reading it as the white a missing colour defaults to would
    // leave the object lit up once the flicker ends.
    fromColor = m.HasProperty(EMISSION) ? m.GetColor(EMISSION) : Color(0, 0, 0, 1);
    return;
  }
  fromColor = m.GetColor(BASE);
  if (isAlphaType()) {
    // Rebuilt at each capture so that the two looks differ only in alpha: a stored (1, 0, 0, 1)
    // with toAlpha 0 gives (1, 0, 0, 0). A toColor set by hand is overwritten for this type.
    toColor = fromColor;
    toColor.a = toAlpha;
  }
}

void ColorFlicker::UpdateState() {
  Renderer* r = mainRenderer.get();
  if (!r) return;
  Material& m = *r->material();
  if (isEmissionType())
    m.SetColor(EMISSION, stateOn ? toEmissionColor : fromColor);
  else
    m.SetColor(BASE, stateOn ? toColor : fromColor);
}

// ---- CanvasFlicker, ModelFlicker, ScaleFlicker ------------------------------------------------------------------

void CanvasFlicker::Reflect(TypeBuilder<CanvasFlicker>& t) {
  t.Field<&CanvasFlicker::mainRenderer>("mainRenderer")
      .Field<&CanvasFlicker::toColor>("toColor")
      .Field<&CanvasFlicker::fromColor>("fromColor");
}
void CanvasFlicker::StoreState() {
  if (Image* i = mainRenderer.get()) fromColor = i->color;
}
void CanvasFlicker::UpdateState() {
  if (Image* i = mainRenderer.get()) i->color = stateOn ? toColor : fromColor;
}

void ModelFlicker::Reflect(TypeBuilder<ModelFlicker>& t) {
  t.Field<&ModelFlicker::go>("go").Field<&ModelFlicker::isActive>("isActive");
}
void ModelFlicker::StoreState() {
  // Holds the inverse of the captured state: a shown object stores false, so UpdateState hides it
  // while on, and !isActive shows it again when off.
  if (Object* o = go.get()) isActive = !o->activeSelf();
}
void ModelFlicker::UpdateState() {
  if (Object* o = go.get()) o->SetActive(stateOn ? isActive : !isActive);
}

void ScaleFlicker::Reflect(TypeBuilder<ScaleFlicker>& t) {
  t.Field<&ScaleFlicker::mainRenderer>("mainRenderer")
      .Field<&ScaleFlicker::targetScale>("targetScale")
      .Field<&ScaleFlicker::orgScale>("orgScale");
}
void ScaleFlicker::StoreState() {
  if (Transform* t = mainRenderer.get()) orgScale = t->localScale();
}
void ScaleFlicker::UpdateState() {
  // Computed from the stored scale, not the current one, so repeated flips do not compound: a
  // stored 1 with targetScale 1.2 gives 1.2 at every on flip.
  if (Transform* t = mainRenderer.get()) t->SetLocalScale(stateOn ? orgScale * targetScale : orgScale);
}

}  // namespace sm
