/*
 * Reads a payload as the type the caller wants, converting between bool, int and float and from a
 * component to its object; any other mismatch yields the fallback or an empty result.
 */
#include "platform/tween/payload.h"

namespace sm {

int Payload::AsInt(int fallback) const {
  if (auto* b = std::get_if<bool>(&v_)) return *b ? 1 : 0;
  if (auto* i = std::get_if<int>(&v_)) return *i;
  // The cast drops the fraction toward zero: 2.9 gives 2 and -2.9 gives -2.
  if (auto* f = std::get_if<float>(&v_)) return int(*f);
  return fallback;
}

float Payload::AsFloat(float fallback) const {
  if (auto* f = std::get_if<float>(&v_)) return *f;
  if (auto* i = std::get_if<int>(&v_)) return float(*i);
  if (auto* b = std::get_if<bool>(&v_)) return *b ? 1.0f : 0.0f;
  return fallback;
}

const std::string& Payload::AsString() const {
  // Static because the function returns a reference, which must outlive the call.
  static const std::string empty;
  auto* s = std::get_if<std::string>(&v_);
  return s ? *s : empty;
}

Object* Payload::AsObject() const {
  if (auto* o = std::get_if<Ref<Object>>(&v_)) return o->get();
  if (auto* c = std::get_if<Ref<Component>>(&v_))
    if (Component* comp = c->get()) return comp->gameObject();
  return nullptr;
}

Component* Payload::AsComponent() const {
  auto* c = std::get_if<Ref<Component>>(&v_);
  return c ? c->get() : nullptr;
}

TweenDescr Payload::AsDescr() const {
  auto* d = std::get_if<TweenDescr>(&v_);
  return d ? *d : TweenDescr{};
}

}  // namespace sm
