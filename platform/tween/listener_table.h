#pragma once
/// The tween engine's event listener table: 10 event rows x 10 listener slots. A slot holds an owner object and a
/// callback; it is free when it has no callback or its owner is gone (destroyed, or being destroyed). Nothing is
/// unregistered explicitly: slots of destroyed owners are freed lazily, when a dispatch of their event or a later
/// registration for it reaches them.
///
/// Dispatch walks the columns of the event's row up to the search bound (one more than the highest column ever
/// filled, shared by all rows, only growing), re-reading the bound at every step, so a listener added during a
/// dispatch to a later column of the same row is called in that dispatch. Nested dispatches run to completion.
#include <array>
#include <cstdint>

#include "platform/core/handle.h"
#include "platform/tween/payload.h"
#include "platform/tween/small_function.h"

namespace sm {

class Object;

/// The record a listener receives; a new one is made for every listener call.
struct GameEventArgs {
  int id = 0;    // the event's value
  Payload data;  // the payload passed to Dispatch; none for a dispatch without data
};

/// Room for a member-function listener or a small lambda, and for the adapter wrapping an argument-less callback.
using ListenerFn = SmallFunction<void(GameEventArgs), 40>;

class ListenerTable {
 public:
  static constexpr int ROWS = 10;
  static constexpr int COLUMNS = 10;

  enum class AddResult { Added, AlreadyThere, Full, BadEvent, NoOwner };

  /// Registers `fn` for `eventId`, owned by `owner`. A slot with the same owner and a callback that SameTarget()s
  /// `fn` standing before the first free slot counts as already registered. A full row logs an error.
  AddResult Add(Object* owner, int eventId, ListenerFn fn);
  /// Calls every live listener of `eventId` in column order with a new GameEventArgs{eventId, data}.
  void Dispatch(int eventId, const Payload& data);
  /// One more than the highest column ever filled.
  [[nodiscard]] int searchBound() const { return bound_; }
  /// Slots of `eventId` holding a callback (live or not yet freed).
  [[nodiscard]] int FilledSlots(int eventId) const;

 private:
  struct Slot {
    Ref<Object> owner;
    ListenerFn fn;
    int calling = 0;  // nesting depth of calls running this slot's callback; such a slot is never cleared or reused
  };
  [[nodiscard]] static bool OwnerGone(const Slot& s);

  std::array<Slot, ROWS * COLUMNS> slots_;
  int bound_ = 0;
};

}  // namespace sm
