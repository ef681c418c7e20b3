#pragma once
/// TryTrue: a latch that answers false the first time it is tried and true ever after ("has this already
/// happened?"). A value type: keep it as a field of its owner and try it there, or the state is lost with the copy.
#include "platform/core/type_registry.h"

namespace sm {

struct TryTrue {
  bool unwrapValue = false;  // true once tried (or when made from true)

  TryTrue() = default;
  /// A latch holding `value` (false: unarmed, true: already tried).
  TryTrue(bool value) : unwrapValue(value) {}  // NOLINT: converts from bool on purpose
  /// The value before the call; the latch is true afterwards.
  bool Try() {
    if (unwrapValue) return true;
    unwrapValue = true;
    return false;
  }
  /// The latch's value.
  operator bool() const { return unwrapValue; }  // NOLINT: converts to bool on purpose

  static void Reflect(RecordBuilder<TryTrue>& b) { b.Field<&TryTrue::unwrapValue>("unwrapValue"); }
};

}  // namespace sm
