#pragma once
/// TweenField: value tweens written into one float or Color field of a component, so that a tween starter for a
/// new property is one line:
///
///   static TweenDescr TweenRadius(DiscShape* disc, float to) {
///     return TweenField::FloatTo<DiscShape, &DiscShape::radius>(disc, to);
///   }
///
/// Each starts a TweenExt::Tween value tween on the component's scene object (its owner; 0.5 s until the caller
/// sets another duration) and holds the component by a weak reference: the component may go while its object and
/// the tween stay, and the tween then writes nothing. A null component gives the empty descriptor. Main thread
/// only.
#include "PelluxRunTime/tween/tween_ext.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/tween/tween_descr.h"

namespace sm::TweenField {

/// From `from` to `to`, written into `c->*Field`.
template <class C, float C::*Field>
TweenDescr FloatTween(C* c, float from, float to) {
  if (!c) return {};
  return TweenExt::Tween(c, from, to).SetOnUpdate([ref = Ref<C>(c)](float v) {
    if (C* live = ref.get()) live->*Field = v;
  });
}

/// From the field's current value to `to`.
template <class C, float C::*Field>
TweenDescr FloatTo(C* c, float to) {
  return c ? FloatTween<C, Field>(c, c->*Field, to) : TweenDescr();
}

/// From range.x to range.y; the field is not read, so the first step shows range.x.
template <class C, float C::*Field>
TweenDescr FloatRange(C* c, Vec2 range) {
  return FloatTween<C, Field>(c, range.x, range.y).SetFirstStepShowsStart();
}

/// From `from` to `to`, written into `c->*Field`.
template <class C, Color C::*Field>
TweenDescr ColorTween(C* c, Color from, Color to) {
  if (!c) return {};
  return TweenExt::Tween(c, from, to).SetOnUpdateColor([ref = Ref<C>(c)](Color v) {
    if (C* live = ref.get()) live->*Field = v;
  });
}

/// From the field's current value to `to`.
template <class C, Color C::*Field>
TweenDescr ColorTo(C* c, Color to) {
  return c ? ColorTween<C, Field>(c, c->*Field, to) : TweenDescr();
}

}  // namespace sm::TweenField
