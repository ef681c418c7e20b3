/*
 * Stores event callbacks in one flat array, a run of COLUMNS slots per event, and calls them on
 * dispatch. Add puts a callback in the first free slot of its event's run, and Dispatch walks the
 * same run, clearing slots whose owner is gone. Both respect the slot's calling count, since a
 * callback may itself add listeners or dispatch again.
 */
#include "platform/tween/listener_table.h"

#include "platform/core/log.h"
#include "platform/core/object.h"

namespace sm {

bool ListenerTable::OwnerGone(const Slot& s) {
  Object* o = s.owner.get();
  return !o || o->isDestroying();
}

ListenerTable::AddResult ListenerTable::Add(Object* owner, int eventId, ListenerFn fn) {
  if (eventId < 0 || eventId >= ROWS) {
    LogError("tween", Str("listener for event ", eventId, " ignored: event ids are 0..", ROWS - 1));
    return AddResult::BadEvent;
  }
  if (!owner || !fn) return AddResult::NoOwner;
  for (int i = 0; i < COLUMNS; ++i) {
    Slot& s = slots_[size_t(eventId * COLUMNS + i)];
    // A slot whose callback is running stays taken even when its owner is gone; reusing it would
    // replace the callback during its own call.
    bool free = s.calling == 0 && (!s.fn || OwnerGone(s));
    if (free) {
      s.owner = owner;
      s.fn = std::move(fn);
      if (i + 1 > bound_) bound_ = i + 1;
      return AddResult::Added;
    }
    if (s.owner.get() == owner && s.fn.SameTarget(fn)) return AddResult::AlreadyThere;
  }
  LogError("tween", Str("listener capacity exhausted: event ", eventId, " already has ", COLUMNS,
                        " live listeners; the listener of '", owner->name, "' was not added"));
  return AddResult::Full;
}

void ListenerTable::Dispatch(int eventId, const Payload& data) {
  if (eventId < 0 || eventId >= ROWS) return;
  for (int k = 0; k < bound_; ++k) {
    Slot& s = slots_[size_t(eventId * COLUMNS + k)];
    if (!s.fn) continue;
    if (!OwnerGone(s)) {
      // The count covers the whole call, so a nested dispatch that finds the owner gone leaves the
      // callback for a later one to clear.
      ++s.calling;
      s.fn(GameEventArgs{eventId, data});
      --s.calling;
    } else if (s.calling == 0) {
      s.fn.Reset();
      s.owner.reset();
    }
  }
}

int ListenerTable::FilledSlots(int eventId) const {
  if (eventId < 0 || eventId >= ROWS) return 0;
  int n = 0;
  for (int i = 0; i < COLUMNS; ++i)
    if (slots_[size_t(eventId * COLUMNS + i)].fn) ++n;
  return n;
}

}  // namespace sm
