#pragma once
/// Payload: the small "any object" the tween layer passes around — a tween's completion and update parameters and
/// the data of a game event. It holds nothing, a bool, int, float or string, a weak reference to a scene object or
/// a component, or a tween descriptor. References are weak: once their target is destroyed they read as nullptr.
#include <string>
#include <type_traits>
#include <variant>

#include "platform/core/object.h"
#include "platform/tween/tween_descr.h"

namespace sm {

class Payload {
 public:
  Payload() = default;
  Payload(std::nullptr_t) {}
  Payload(bool v) : v_(v) {}
  Payload(int v) : v_(v) {}
  Payload(float v) : v_(v) {}
  Payload(double v) : v_(float(v)) {}
  Payload(std::string v) : v_(std::move(v)) {}
  Payload(const char* v) : v_(std::string(v ? v : "")) {}
  Payload(Object* o) : v_(Ref<Object>(o)) {}
  template <class T, class = std::enable_if_t<std::is_base_of_v<Component, T>>>
  Payload(T* c) : v_(Ref<Component>(static_cast<Component*>(c))) {}
  Payload(TweenDescr d) : v_(d) {}

  /// True for the empty payload.
  [[nodiscard]] bool isNone() const { return std::holds_alternative<std::monostate>(v_); }
  template <class T>
  [[nodiscard]] bool Holds() const { return std::holds_alternative<T>(v_); }

  /// The number held (bools as 0/1, floats truncated), else `fallback`.
  [[nodiscard]] int AsInt(int fallback = 0) const;
  [[nodiscard]] float AsFloat(float fallback = 0) const;
  [[nodiscard]] bool AsBool() const { return AsInt() != 0; }
  /// The string held, else an empty string.
  [[nodiscard]] const std::string& AsString() const;
  /// The object held, or the held component's object; nullptr when none or destroyed.
  [[nodiscard]] Object* AsObject() const;
  /// The component held; nullptr when none or destroyed.
  [[nodiscard]] Component* AsComponent() const;
  /// The held component if it is a T, else the first T on the held object; nullptr otherwise.
  template <class T>
  [[nodiscard]] T* As() const {
    if (Component* c = AsComponent()) return Object::As<T>(c);
    if (Object* o = AsObject()) return o->GetComponent<T>();
    return nullptr;
  }
  /// The descriptor held, else the empty descriptor.
  [[nodiscard]] TweenDescr AsDescr() const;

  friend bool operator==(const Payload& a, const Payload& b) { return a.v_ == b.v_; }

 private:
  std::variant<std::monostate, bool, int, float, std::string, Ref<Object>, Ref<Component>, TweenDescr> v_;
};

}  // namespace sm
