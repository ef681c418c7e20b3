/*
 * Tweens colour, alpha, fill, position and size of UI components; the writes made here go through
 * a weak Ref and are skipped once the component is gone. The TweenExtUI starters fix their start
 * at the call, while those built on UiTween read it when the tween begins. UiTween carries its
 * property in a Vec3, so an alpha travels in x and a size in x and y. Angle, rotation and scale on
 * a rect are handed to the Transform versions.
 */
#include "PelluxRunTime/tween/tween_ext_ui.h"

#include "PelluxRunTime/tween/tween_ext.h"
#include "platform/core/world.h"
#include "platform/render/text.h"
#include "platform/render/ui/canvas_group.h"
#include "platform/render/ui/graphic.h"
#include "platform/render/ui/rect_transform.h"
#include "platform/tween/tween_engine.h"

namespace sm {

namespace {

/// A tween of a value another module owns: `read` gives the start when the tween begins (after its delay), so a
/// tween started with a delay begins where the property is by then; `write` applies every value. Both receive
/// the component and skip the step once it is gone.
template <class C, class Read, class Write>
TweenDescr UiTween(C* target, Vec3 to, float time, Read read, Write write) {
  // Also serves the callers that pass a GetComponent result straight in: a null one ends as the
  // empty descriptor.
  if (!target) return {};
  Ref<C> ref(target);
  return TweenEngine::Of(target->world())
      .Custom(
          target->gameObject(), Vec3(0), to, time,
          [ref, write](Vec3 v) {
            if (C* c = ref.get()) write(*c, v);
          },
          [ref, read]() {
            // With the component gone the start value no longer matters, because `write` skips
            // every step as well.
            C* c = ref.get();
            return c ? read(*c) : Vec3(0);
          });
}

// Writes only the alpha, so red, green and blue may be changed by other code while the fade runs.
// TweenExtUI::TweenAlpha differs: it writes the whole colour.
template <class G>
TweenDescr AlphaOf(G* graphic, float to, float time) {
  return UiTween(
      graphic, Vec3(to, 0, 0), time, [](G& g) { return Vec3(g.color.a, 0, 0); },
      [](G& g, Vec3 v) { g.color.a = v.x; });
}

TweenDescr ImageColor(Image* img, Color from, Color to) {
  if (!img) return {};
  return TweenEngine::Of(img->world())
      .Value(img->gameObject(), from, to, TweenExtUI::DEFAULT_TIME)
      .SetOnUpdateColor([ref = Ref<Image>(img)](Color c) {
        if (Image* i = ref.get()) i->color = c;
      });
}

}  // namespace

// ---- TweenExtUI -----------------------------------------------------------------------------------------------

TweenDescr TweenExtUI::TweenColor(Image* _img, Color to) { return _img ? ImageColor(_img, _img->color, to) : TweenDescr(); }

TweenDescr TweenExtUI::TweenAlpha(Image* _img, float to) {
  if (!_img) return {};
  // Copies red, green and blue at the call; each step writes them back, undoing colour changes
  // made during the fade.
  Color target = _img->color;
  target.a = to;
  return TweenColor(_img, target);
}

// For range (0, 1) on an image at alpha 0.4, this first builds a tween from 0.4 to 1, then
// setFromAlpha moves its start to 0.
TweenDescr TweenExtUI::TweenAlpha(Image* _img, Vec2 range) {
  return TweenExt::setFromAlpha(TweenAlpha(_img, range.y), range.x);
}

TweenDescr TweenExtUI::TweenFill(Image* _img, Vec2 range) {
  if (!_img) return {};
  return TweenEngine::Of(_img->world())
      .Value(_img->gameObject(), range.x, range.y, DEFAULT_TIME)
      .SetOnUpdate([ref = Ref<Image>(_img)](float v) {
        if (Image* i = ref.get()) i->SetFillAmount(v);
      });
}

// ---- TweenExt's UI starters -----------------------------------------------------------------------------------

TweenDescr TweenExt::TweenPos(RectTransform* rect, Vec3 to, float time) {
  return UiTween(
      rect, to, time,
      [](RectTransform& r) { return Vec3(r.anchoredPosition(), r.transform()->localPosition().z); },
      [](RectTransform& r, Vec3 v) {
        // The anchored position goes first and the local position is read after it, so the z write
        // puts back the x and y that this move left. An unchanged z skips the second write.
        r.SetAnchoredPosition(Vec2(v));
        Vec3 local = r.transform()->localPosition();
        if (local.z != v.z) r.transform()->SetLocalPosition(Vec3(local.x, local.y, v.z));
      });
}

TweenDescr TweenExt::TweenAngle(RectTransform* rect, Vec3 to, float time) {
  return rect ? TweenAngle(rect->transform(), to, time) : TweenDescr();
}

TweenDescr TweenExt::TweenRotateAroundLocal(RectTransform* rect, Vec3 axis, float add, float time) {
  return rect ? TweenRotateAroundLocal(rect->transform(), axis, add, time) : TweenDescr();
}

TweenDescr TweenExt::TweenScale(RectTransform* rect, Vec3 to, float time) {
  return rect ? TweenScale(rect->transform(), to, time) : TweenDescr();
}

TweenDescr TweenExt::TweenSize(RectTransform* rect, Vec2 to, float time) {
  return UiTween(
      rect, Vec3(to, 0), time, [](RectTransform& r) { return Vec3(r.sizeDelta(), 0); },
      [](RectTransform& r, Vec3 v) { r.SetSizeDelta(Vec2(v)); });
}

TweenDescr TweenExt::TweenAlpha(RectTransform* rect, float to, float time) {
  return rect ? AlphaOf(rect->gameObject()->GetComponent<Graphic>(), to, time) : TweenDescr();
}

// The clamp matters when an ease overshoots or `to` lies outside 0..1: a step value of 1.1 is
// stored as 1.
TweenDescr TweenExt::TweenAlpha(CanvasGroup* canvas, float to, float time) {
  return UiTween(
      canvas, Vec3(to, 0, 0), time, [](CanvasGroup& g) { return Vec3(g.alpha, 0, 0); },
      [](CanvasGroup& g, Vec3 v) { g.alpha = math::Clamp01(v.x); });
}

TweenDescr TweenExt::TweenAlphaText(RectTransform* rect, float to, float time) {
  return rect ? AlphaOf(rect->gameObject()->GetComponent<Text>(), to, time) : TweenDescr();
}

TweenDescr TweenExt::TextAlpha(Object* go, float to, float time) {
  return go ? AlphaOf(go->GetComponent<Text>(), to, time) : TweenDescr();
}

}  // namespace sm
