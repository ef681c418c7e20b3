/*
 * Starts tweens that drive the properties of shape images, full and basic. Most float tweens pass
 * through FloatTo or FloatTween, which fix the start value at the call and hand each later value
 * to a small setter; fill, image colour and outline colour go straight to the world's tween
 * engine. A range form builds the `to` form and then replaces its start value. Update callbacks
 * hold the image by Ref and test it at each step, so a tween that outlives its image writes
 * nothing. A null image gives an empty result.
 */
#include "PelluxRunTime/tween/tween_ext_rounded_image.h"

#include "PelluxRunTime/tween/tween_ext.h"
#include "platform/core/world.h"
#include "platform/render/ui/shape_image.h"
#include "platform/tween/tween_engine.h"

namespace sm {

namespace {

using Full = ShapeImage;
using Basic = BasicShapeImage;
using Base = ShapeImageBase;

/// The `to` form of a 0.5-second float property tween: from `from` to `to`, each value handed to `set`.
template <class I, class Set>
TweenDescr FloatTween(I* img, float from, float to, Set set) {
  if (!img) return {};
  // The callback captures a Ref, not the raw pointer, because the image can be destroyed while the
  // tween runs; get() then yields null and the step is skipped.
  return TweenExt::Tween(img, from, to).SetOnUpdate([ref = Ref<I>(img), set](float v) {
    if (I* i = ref.get()) set(*i, v);
  });
}

// Reads the start value through `get` once, when the tween is created, and leaves the rest to
// FloatTween.
template <class I, class Get, class Set>
TweenDescr FloatTo(I* img, float to, Get get, Set set) {
  // The null test must come before get(*img) is evaluated; the one inside FloatTween would be too
  // late.
  return img ? FloatTween(img, get(*img), to, set) : TweenDescr();
}

/// The range form: the `to` form toward range.y, started at range.x.
TweenDescr Ranged(TweenDescr to, Vec2 range) { return to.SetFrom(range.x); }

// The caller supplies the start colour and the duration. `outline` only selects the field that
// each step writes, and the whole colour is assigned, alpha included.
TweenDescr ColorTween(Base* img, Color from, Color to, float seconds, bool outline) {
  if (!img) return {};
  return TweenEngine::Of(img->world())
      .Value(img->gameObject(), from, to, seconds)
      .SetOnUpdateColor([ref = Ref<Base>(img), outline](Color c) {
        if (Base* i = ref.get()) (outline ? i->outlineColor : i->color) = c;
      });
}

// Full-image records: read, change one property, write back.
template <class Rec, Rec (Full::*Get)() const, void (Full::*Put)(const Rec&), class Change>
auto Record(Change change) {
  // The record is read afresh at each step, so changes made to its other properties while the
  // tween runs survive the write.
  return [change](Full& img, float v) {
    Rec r = (img.*Get)();
    change(r, v);
    (img.*Put)(r);
  };
}

// 4.9 gives 4 and -0.5 gives 0, so a count rising from 3 to 6 becomes 6 only once the value has
// reached 6.
int Truncated(float v) { return int(v); }  // toward zero

}  // namespace

// ---- both kinds -----------------------------------------------------------------------------------------------

TweenDescr TweenExtRoundedImage::TweenColor(Base* img, Color to) {
  return img ? ColorTween(img, img->color, to, DEFAULT_TIME, false) : TweenDescr();
}

TweenDescr TweenExtRoundedImage::TweenAlpha(Base* img, float to) {
  if (!img) return {};
  // Red, green and blue are the same at both ends, so only alpha moves, yet each step writes the
  // full colour with the red, green and blue read here.
  Color target = img->color;
  target.a = to;
  return TweenColor(img, target);
}

TweenDescr TweenExtRoundedImage::TweenAlpha(Base* img, Vec2 range) {
  // Replaces just the alpha of the start colour; Ranged sets a float start, which does not fit a
  // colour tween.
  return TweenExt::setFromAlpha(TweenAlpha(img, range.y), range.x);
}

TweenDescr TweenExtRoundedImage::TweenFill(Base* img, float toValue) {
  if (!img) return {};
  return TweenEngine::Of(img->world())
      .Value(img->gameObject(), img->fillAmount, toValue, DEFAULT_TIME)
      .SetOnUpdate([ref = Ref<Base>(img)](float v) {
        // Fill is written through its setter, unlike the float properties below, which are
        // assigned directly.
        if (Base* i = ref.get()) i->SetFillAmount(v);
      });
}
TweenDescr TweenExtRoundedImage::TweenFill(Base* img, Vec2 range) { return Ranged(TweenFill(img, range.y), range); }

// Generates both forms for a float field of the common base. The value is stored as it comes, so
// keeping it in a sensible range is up to the caller.
#define SM_BASE_FLOAT(Name, Field)                                                                   \
  TweenDescr TweenExtRoundedImage::Name(Base* img, float to) {                                       \
    return FloatTo(                                                                                  \
        img, to, [](Base& i) { return i.Field; }, [](Base& i, float v) { i.Field = v; });           \
  }                                                                                                  \
  TweenDescr TweenExtRoundedImage::Name(Base* img, Vec2 range) { return Ranged(Name(img, range.y), range); }
// In this group TweenOutline moves the outline's width; the overload that takes a Color writes
// outlineColor.
SM_BASE_FLOAT(TweenStroke, strokeWidth)
SM_BASE_FLOAT(TweenFallOff, falloffDistance)
SM_BASE_FLOAT(TweenOutline, outlineWidth)
SM_BASE_FLOAT(TweenRotation, rotation)
#undef SM_BASE_FLOAT

TweenDescr TweenExtRoundedImage::TweenOutline(Base* img, Color to) {
  return img ? ColorTween(img, img->color, to, TweenExt::DEFAULT_VALUE_TIME, true) : TweenDescr();
}

// ---- radius, inset, side count --------------------------------------------------------------------------------

TweenDescr TweenExtRoundedImage::TweenRadius(Full* img, float to) {
  // The full image keeps its radius in the circle settings, so each step rewrites that record,
  // while the basic image has a plain field. Neither looks at drawShape.
  return FloatTo(
      img, to, [](Full& i) { return i.circle().radius; },
      Record<CircleSettings, &Full::circle, &Full::SetCircle>([](CircleSettings& c, float v) { c.radius = v; }));
}
TweenDescr TweenExtRoundedImage::TweenRadius(Basic* img, float to) {
  return FloatTo(
      img, to, [](Basic& i) { return i.circleRadius; }, [](Basic& i, float v) { i.circleRadius = v; });
}

TweenDescr TweenExtRoundedImage::TweenInset(Full* img, float to) {
  return FloatTo(img, to, [](Full& i) { return i.nStarPolygon().inset; },
                 Record<NStarPolygonSettings, &Full::nStarPolygon, &Full::SetNStarPolygon>(
                     [](NStarPolygonSettings& s, float v) { s.inset = v; }));
}
TweenDescr TweenExtRoundedImage::TweenInset(Basic* img, float to) {
  return FloatTo(
      img, to, [](Basic& i) { return i.starInset; }, [](Basic& i, float v) { i.starInset = v; });
}

TweenDescr TweenExtRoundedImage::TweenSideCount(Full* img, float to) {
  // The tween itself runs on a float and only the written count is whole, so truncation at one
  // step does not carry into the next.
  return FloatTo(img, to, [](Full& i) { return float(i.nStarPolygon().sideCount); },
                 Record<NStarPolygonSettings, &Full::nStarPolygon, &Full::SetNStarPolygon>(
                     [](NStarPolygonSettings& s, float v) { s.sideCount = Truncated(v); }));
}
TweenDescr TweenExtRoundedImage::TweenSideCount(Basic* img, float to) {
  return FloatTo(
      img, to, [](Basic& i) { return float(i.starSideCount); },
      [](Basic& i, float v) { i.starSideCount = Truncated(v); });
}

// The `to` form is called by overload on the image kind, and may be defined further down since the
// class already declares it. Where that form depends on the shape, the range form inherits the
// same choice.
#define SM_KIND_RANGE(Name, Kind) \
  TweenDescr TweenExtRoundedImage::Name(Kind* img, Vec2 range) { return Ranged(Name(img, range.y), range); }
SM_KIND_RANGE(TweenRadius, Full)
SM_KIND_RANGE(TweenRadius, Basic)
SM_KIND_RANGE(TweenInset, Full)
SM_KIND_RANGE(TweenInset, Basic)
SM_KIND_RANGE(TweenSideCount, Full)
SM_KIND_RANGE(TweenSideCount, Basic)
SM_KIND_RANGE(TweenCornerRadius, Full)
SM_KIND_RANGE(TweenCornerRadius, Basic)
SM_KIND_RANGE(TweenTipSize, Full)
SM_KIND_RANGE(TweenTipRadius, Full)
#undef SM_KIND_RANGE

// ---- corner radius --------------------------------------------------------------------------------------------

TweenDescr TweenExtRoundedImage::TweenCornerRadius(Full* img, float to) {
  if (!img) return {};
  // The shape is looked at once, here. If drawShape changes later, the running tween goes on
  // writing the settings of the shape it started with. Corners start from x and are all set to one
  // value: radii of 4, 8 and 12 tweened to 10 all start at 4 and rise together.
  switch (img->drawShape) {
    case DrawShape::Triangle:
      return FloatTween(img, img->triangle().cornerRadius.x, to,
                        Record<TriangleSettings, &Full::triangle, &Full::SetTriangle>(
                            [](TriangleSettings& s, float v) { s.cornerRadius = Vec3(v); }));
    case DrawShape::Rectangle:
      return FloatTween(img, img->rectangle().cornerRadius.x, to,
                        Record<RectangleSettings, &Full::rectangle, &Full::SetRectangle>(
                            [](RectangleSettings& s, float v) { s.cornerRadius = Vec4(v); }));
    case DrawShape::Pentagon:
      return FloatTween(img, img->pentagon().cornerRadius.x, to,
                        Record<PentagonSettings, &Full::pentagon, &Full::SetPentagon>(
                            [](PentagonSettings& s, float v) { s.cornerRadius = Vec4(v); }));
    case DrawShape::Hexagon:
      return FloatTween(img, img->hexagon().cornerRadius.x, to,
                        Record<HexagonSettings, &Full::hexagon, &Full::SetHexagon>(
                            [](HexagonSettings& s, float v) { s.cornerRadius = Vec4(v); }));
    case DrawShape::NStarPolygon:
      // The star polygon has a single radius for all its corners, so no component has to be
      // picked.
      return FloatTween(img, img->nStarPolygon().cornerRadius, to,
                        Record<NStarPolygonSettings, &Full::nStarPolygon, &Full::SetNStarPolygon>(
                            [](NStarPolygonSettings& s, float v) { s.cornerRadius = v; }));
    // These shapes have no corner radius to tween and end in the empty descriptor. Naming them
    // instead of using a default lets compilers warn when a new shape is not handled.
    case DrawShape::None:
    case DrawShape::Circle:
      break;
  }
  return {};
}

TweenDescr TweenExtRoundedImage::TweenCornerRadius(Basic* img, float to) {
  if (!img) return {};
  // Same choice as for the full image, but the radii are plain fields, so no record is read or
  // written back.
  switch (img->drawShape) {
    case DrawShape::Triangle:
      return FloatTween(img, img->triangleCornerRadius.x, to,
                        [](Basic& i, float v) { i.triangleCornerRadius = Vec3(v); });
    case DrawShape::Rectangle:
      return FloatTween(img, img->rectangleCornerRadius.x, to,
                        [](Basic& i, float v) { i.rectangleCornerRadius = Vec4(v); });
    case DrawShape::NStarPolygon:
      return FloatTween(img, img->starCornerRadius, to, [](Basic& i, float v) { i.starCornerRadius = v; });
    case DrawShape::None:
    case DrawShape::Circle:
    // Pentagon and hexagon tween their corners on the full image only; here they give the empty
    // descriptor.
    case DrawShape::Pentagon:
    case DrawShape::Hexagon:
      break;
  }
  return {};
}

// ---- tips, offset, gradient (full image) ----------------------------------------------------------------------

TweenDescr TweenExtRoundedImage::TweenTipSize(Full* img, float to) {
  if (!img) return {};
  // A pentagon has one tip size and a hexagon two. The hexagon starts from x and writes both, so
  // sizes of 10 and 30 tweened to 20 both start at 10.
  if (img->drawShape == DrawShape::Pentagon)
    return FloatTween(img, img->pentagon().tipSize, to,
                      Record<PentagonSettings, &Full::pentagon, &Full::SetPentagon>(
                          [](PentagonSettings& s, float v) { s.tipSize = v; }));
  if (img->drawShape == DrawShape::Hexagon)
    return FloatTween(img, img->hexagon().tipSize.x, to,
                      Record<HexagonSettings, &Full::hexagon, &Full::SetHexagon>(
                          [](HexagonSettings& s, float v) { s.tipSize = Vec2(v); }));
  return {};
}

TweenDescr TweenExtRoundedImage::TweenTipRadius(Full* img, float to) {
  if (!img) return {};
  // Follows the same pattern as the tip size: the shape is fixed at the call, and a hexagon's two
  // radii merge into one value.
  if (img->drawShape == DrawShape::Pentagon)
    return FloatTween(img, img->pentagon().tipRadius, to,
                      Record<PentagonSettings, &Full::pentagon, &Full::SetPentagon>(
                          [](PentagonSettings& s, float v) { s.tipRadius = v; }));
  if (img->drawShape == DrawShape::Hexagon)
    return FloatTween(img, img->hexagon().tipRadius.x, to,
                      Record<HexagonSettings, &Full::hexagon, &Full::SetHexagon>(
                          [](HexagonSettings& s, float v) { s.tipRadius = Vec2(v); }));
  return {};
}

TweenDescr TweenExtRoundedImage::TweenOffset(Full* img, Vec2 to) {
  if (!img) return {};
  // The offset belongs to the star polygon settings and is tweened whatever shape is drawn.
  return TweenExt::Tween(img, img->nStarPolygon().offset, to).SetOnUpdateVector2([ref = Ref<Full>(img)](Vec2 v) {
    if (Full* i = ref.get()) {
      // Read again at each step, so a side count or inset tween running at the same time keeps its
      // progress.
      NStarPolygonSettings s = i->nStarPolygon();
      s.offset = v;
      i->SetNStarPolygon(s);
    }
  });
}

// Moves the colours of the first and last keys, one tween each. Keys in between, and the positions
// of all keys, stay as they are.
TweenSequence TweenExtRoundedImage::TweenGradient(Full* img, const Gradient& to) {
  if (!img) return {};
  // A local copy that `keys` refers into. It is needed only until the tweens are built, as the
  // callbacks capture nothing from it.
  const GradientEffect effect = img->gradientEffect();
  const auto& keys = effect.gradient.colorKeys;
  // A gradient without colour keys has no first or last key to move.
  if (keys.empty() || to.colorKeys.empty()) return {};
  // Created after the checks above, so an early return leaves no unused sequence behind.
  TweenSequence seq = TweenSequence::New();
  if (!seq) return {};
  // Each step reads the image's gradient effect as it is then and changes only its key, so the two halves (and
  // anything else writing the effect meanwhile) never undo one another.
  auto key = [ref = Ref<Full>(img)](bool last) {
    // The outer lambda fixes which end is meant and returns the callback, which owns its copy of
    // the Ref and can outlive this call.
    return [ref, last](Color c) {
      Full* i = ref.get();
      if (!i) return;
      GradientEffect g = i->gradientEffect();
      auto& k = g.gradient.colorKeys;
      // The image may have been given a gradient without keys since the start, and front() or
      // back() on an empty list is undefined.
      if (k.empty()) return;
      (last ? k.back() : k.front()).color = c;
      i->SetGradientEffect(g);
    };
  };
  // Both start colours are taken now, before either tween runs. If the image has a single key,
  // both tweens write that same key.
  seq.append(TweenExt::Tween(img, keys.front().color, to.colorKeys.front().color).SetOnUpdateColor(key(false)));
  seq.append(TweenExt::Tween(img, keys.back().color, to.colorKeys.back().color).SetOnUpdateColor(key(true)));
  return seq;
}

}  // namespace sm
