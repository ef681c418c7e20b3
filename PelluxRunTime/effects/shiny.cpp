/*
 * Drives shine effects by writing material properties from tween callbacks or physics steps. The
 * shared base fetches the material in Awake, turns timeScale into a duration factor, and builds
 * one tween for each edge of the band, stored under its own id. ShinyShader combines those edge
 * tweens into a sweep and a blink, and their completion deactivates the object, so each effect
 * first calls Show. ShinyShell tweens the texture offset instead, and MovingTexture, outside that
 * base, accumulates an offset by itself.
 */
#include "PelluxRunTime/effects/shiny.h"

#include <cmath>

#include "PelluxRunTime/tween/tween_ext.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/time.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"

namespace sm {

// ---- ShinyShaderBase --------------------------------------------------------------------------------------------

void ShinyShaderBase::Reflect(TypeBuilder<ShinyShaderBase>& t) {
  t.Field<&ShinyShaderBase::timeScale>("timeScale")
      .Field<&ShinyShaderBase::advance>("advance")
      .Field<&ShinyShaderBase::shinyDuration>("shinyDuration")
      .Field<&ShinyShaderBase::blinkDuration>("blinkDuration")
      .Field<&ShinyShaderBase::contrastDelay>("contrastDelay");
  t.Method<&ShinyShaderBase::Hide>("Hide");
}

void ShinyShaderBase::Awake() {
  Renderer* r = gameObject()->GetComponent<Renderer>();
  mainRenderer = Ref<Renderer>(r);
  if (r) mainMat = r->material();
  else LogError("effects", Str(GetType().name, " on '", gameObject()->name, "' has no renderer; nothing shines"));
  if (timeScale > 0) lastValidTimeScale_ = timeScale;
}

// Callers multiply durations and delays by the result: timeScale 2 gives 0.5, so a 0.3 s sweep
// lasts 0.15 s.
float ShinyShaderBase::_timeScale() {
  // The negated test also catches NaN, which `timeScale <= 0` would let through; isfinite refuses
  // infinity, whose reciprocal would make the durations 0.
  if (!(timeScale > 0) || !std::isfinite(timeScale)) {
    LogError("effects", Str(GetType().name, " on '", gameObject()->name, "': timeScale ", timeScale,
                            " refused (it must be above 0); keeping ", lastValidTimeScale_));
    timeScale = lastValidTimeScale_;
  }
  lastValidTimeScale_ = timeScale;
  return 1 / timeScale;
}

void ShinyShaderBase::SetTimeScale(float v) {
  timeScale = v;
  (void)_timeScale();
}

namespace {
// Without a material, reads give 0 and writes do nothing, so the tweens can run on an object that
// has no renderer.
float ReadFloat(const std::shared_ptr<Material>& m, const char* name) { return m ? m->GetFloat(name) : 0.0f; }
void WriteFloat(const std::shared_ptr<Material>& m, const char* name, float v) {
  if (m) m->SetFloat(name, v);
}
}  // namespace

float ShinyShaderBase::edgeStart() const { return ReadFloat(mainMat, EDGE_1); }
void ShinyShaderBase::SetEdgeStart(float v) { WriteFloat(mainMat, EDGE_1, v); }
float ShinyShaderBase::edgeEnd() const { return ReadFloat(mainMat, EDGE_2); }
void ShinyShaderBase::SetEdgeEnd(float v) { WriteFloat(mainMat, EDGE_2, v); }
float ShinyShaderBase::texOffset() const { return ReadFloat(mainMat, TEXTURE_OFFSET); }
void ShinyShaderBase::SetTexOffset(float v) { WriteFloat(mainMat, TEXTURE_OFFSET, v); }
float ShinyShaderBase::texRotation() const { return ReadFloat(mainMat, TEXTURE_ROTATION); }
void ShinyShaderBase::SetTexRotation(float v) { WriteFloat(mainMat, TEXTURE_ROTATION, v); }
Color ShinyShaderBase::mainColor() const { return mainMat ? mainMat->GetColor(MAIN_COLOR) : Color::White(); }
void ShinyShaderBase::SetMainColor(Color c) {
  if (mainMat) mainMat->SetColor(MAIN_COLOR, c);
}

TweenDescr ShinyShaderBase::EdgeStart(float startV, float endV) {
  // Written now because the tween may be delayed: after a sweep both edges stand at 1, and a blink
  // would otherwise wait out its delay with them there.
  SetEdgeStart(startV);
  // The callbacks hold a handle rather than `this`, and do nothing once it no longer resolves.
  Ref<ShinyShaderBase> self(this);
  TweenDescr d = TweenExt::Tween(this, startV, endV)
                     .SetOnUpdate([self](float v) {
                       if (ShinyShaderBase* s = self.get()) s->SetEdgeStart(v);
                     })
                     .SetOnComplete([self] {
                       if (ShinyShaderBase* s = self.get()) s->Hide();
                     });
  return TweenExt::setTweenId(d, edgeATween);
}

TweenDescr ShinyShaderBase::EdgeEnd(float startV, float endV) {
  SetEdgeEnd(startV);
  Ref<ShinyShaderBase> self(this);
  TweenDescr d = TweenExt::Tween(this, startV, endV)
                     .SetOnUpdate([self](float v) {
                       if (ShinyShaderBase* s = self.get()) s->SetEdgeEnd(v);
                     })
                     .SetOnComplete([self] {
                       // Either edge's completion hides the object, so give both the same delay
                       // and duration; otherwise the shorter tween cuts the other off from view.
                       if (ShinyShaderBase* s = self.get()) s->Hide();
                     });
  return TweenExt::setTweenId(d, edgeBTween);
}

void ShinyShaderBase::Hide() { gameObject()->SetActive(false); }
void ShinyShaderBase::Show() { gameObject()->SetActive(true); }

// ---- ShinyShader ------------------------------------------------------------------------------------------------

void ShinyShader::Reflect(TypeBuilder<ShinyShader>& t) {
  t.Method<&ShinyShader::Shine>("Shine");
  t.Method<&ShinyShader::Blink>("Blink");
  t.Method<&ShinyShader::ShinyAndBlink>("ShinyAndBlink");
}

void ShinyShader::Start() { Hide(); }

void ShinyShader::Shine() {
  float s = _timeScale();
  Show();
  // Halfway through, ease-in-sine puts the first edge near 0.29 and ease-out-sine the second near
  // 0.71, so the band is about 0.42 wide.
  EdgeStart(0, 1).SetDuration(shinyDuration * s).SetEase(EaseType::EaseInSine);
  EdgeEnd(0, 1).SetDuration(shinyDuration * s).SetEase(EaseType::EaseOutSine);
}

void ShinyShader::Blink() {
  float s = _timeScale();
  Show();
  EdgeStart(0, blinkMidPos).SetDelay(contrastDelay * s).SetDuration(blinkDuration * s).SetEase(EaseType::EaseOutExpo);
  EdgeEnd(1, blinkMidPos).SetDelay(contrastDelay * s).SetDuration(blinkDuration * s).SetEase(EaseType::EaseOutExpo);
}

void ShinyShader::ShinyAndBlink() {
  Shine();
  float s = _timeScale();
  // Counted from the start of the sweep, not its end: at timeScale 2 the defaults give (0.3 +
  // 0.14) × 0.5 = 0.22 s, of which the last 0.07 s are spent hidden.
  TweenExt::After(this, (shinyDuration + contrastDelay) * s, [self = Ref<ShinyShader>(this)] {
    if (ShinyShader* sh = self.get()) sh->Blink();
  });
}

// ---- ShinyShell -------------------------------------------------------------------------------------------------

void ShinyShell::Reflect(TypeBuilder<ShinyShell>& t) {
  t.Field<&ShinyShell::offsetStart>("offsetStart")
      .Field<&ShinyShell::offsetEnd>("offsetEnd")
      .Field<&ShinyShell::duration>("duration")
      .Field<&ShinyShell::autoShine>("autoShine")
      .Field<&ShinyShell::shineDelay>("shineDelay");
  t.Method<&ShinyShell::Shine>("Shine");
}

void ShinyShell::Start() {
  // Read only at start: changing autoShine later neither starts nor stops the repeats.
  if (!autoShine) return;
  TweenExt::Every(this, shineDelay, [self = Ref<ShinyShell>(this)] {
    if (ShinyShell* s = self.get()) s->Shine();
  });
}

// Uses `duration` unscaled, since timeScale plays no part here, and sets no completion callback
// that would hide the object.
void ShinyShell::Shine() {
  Show();
  TweenExt::Tween(this, offsetStart, offsetEnd)
      .SetDuration(duration)
      .SetEase(EaseType::EaseInOutSine)
      .SetOnUpdate([self = Ref<ShinyShell>(this)](float v) {
        if (ShinyShell* s = self.get()) s->SetTexOffset(v);
      });
}

// ---- MovingTexture ----------------------------------------------------------------------------------------------

void MovingTexture::Reflect(TypeBuilder<MovingTexture>& t) {
  t.Field<&MovingTexture::mainRenderer>("mainRenderer")
      .Field<&MovingTexture::textureName>("textureName")
      .Field<&MovingTexture::offset>("offset")
      .Field<&MovingTexture::matOffsetVec>("matOffsetVec");
}

void MovingTexture::Start() {
  if (Renderer* r = mainRenderer.get()) mainMat = r->material();
}

void MovingTexture::FixedUpdate() {
  if (!mainMat) return;
  // Adds to whatever value the field was given in the editor: an offset of 0.5 with a 0.02 s step
  // moves the texture by 0.01 each time.
  matOffsetVec += offset * Time::deltaTime();
  mainMat->SetTextureOffset(textureName, matOffsetVec);
}

}  // namespace sm
