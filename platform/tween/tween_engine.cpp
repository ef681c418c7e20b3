/*
 * Runs a world's tweens in a fixed set of slots split into parallel arrays. A start takes the slot
 * freed longest ago, fills it and lists it in active_; Tweens walks that list, StepTween moves
 * time and passes, Apply writes the value to the target and calls back, Finish ends the tween. Ids
 * join a slot number with a generation that moves on when the slot is freed, so old handles and
 * list entries stop matching at once. Callbacks may start or cancel tweens, so a freed slot keeps
 * its storage until no callback can still be running from it.
 */
#include "platform/tween/tween_engine.h"
#include "platform/tween/tween_engine_internal.h"

#include <algorithm>
#include <bit>

#include "platform/core/assert.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/tween/tween_hooks.h"

namespace sm {
namespace {

// Null settings mean the default count. A count out of range is logged and clamped, so the engine
// starts with at least one slot.
uint32_t ValidCapacity(const TweenSettings* s) {
  int n = s ? s->tweenSlots : TweenSettings::DEFAULT_TWEEN_SLOTS;
  if (n < 1 || n > TweenSettings::MAX_TWEEN_SLOTS) {
    int fixed = std::clamp(n, 1, TweenSettings::MAX_TWEEN_SLOTS);
    LogError("tween", Str("TweenSettings.tweenSlots ", n, " is outside 1..", TweenSettings::MAX_TWEEN_SLOTS,
                          "; using ", fixed));
    n = fixed;
  }
  return uint32_t(n);
}

// A capacity of 4096 puts the last sequence node at 4495, which needs 13 bits, so the minimum of
// 16 applies; the width grows once the highest number passes 65535.
uint32_t SlotBitsFor(uint32_t capacity) {
  // Tween slots and the sequence nodes above them must fit in the slot bits.
  uint32_t highest = capacity + uint32_t(SequencePool::NODES) - 1;
  return std::max<uint32_t>(16, uint32_t(std::bit_width(highest)));
}

// These kinds turn the target by the difference since the last step instead of setting an absolute
// angle, so StepTween must complete the turn before it restarts a pass.
bool IsDeltaRotation(TweenKind k) { return k == TweenKind::RotateAround || k == TweenKind::RotateAroundLocal; }

}  // namespace

// ---- lifetime -------------------------------------------------------------------------------------------------

TweenEngine::TweenEngine(World& w) : TweenEngine(w, TweenSettings{}) {}

// Each initializer reads members set before it, so the declaration order must match. With 16 slot
// bits, slotMask_ is 0xFFFF and genMask_ is 0x7FFF; together they fill 31 bits, so an id cast to
// int is never negative and -1 stays free for "no tween".
TweenEngine::TweenEngine(World& w, const TweenSettings& settings)
    : capacity_(ValidCapacity(&settings)),
      slotBits_(SlotBitsFor(capacity_)),
      slotMask_((1u << slotBits_) - 1),
      genMask_((1u << (31 - slotBits_)) - 1),
      pool_(capacity_, slotBits_, genMask_) {
  world = &w;
  hot_.resize(capacity_);
  owner_.resize(capacity_);
  update_.resize(capacity_);
  // The cold records (callbacks, curves, paths: 392 bytes a slot, 1.6 MB for the default slots) are made as slots
  // are first handed out, in the room reserved here: made up front they cost every world that is started, the
  // content check's among them, a millisecond and a half of writing pages no tween may ever use.
  cold_.reserve(capacity_);
  free_.resize(capacity_);
  pending_.reserve(capacity_);
  // Entries of freed tweens stay listed until the next compaction, so the list can be longer than
  // the number of slots. Twice the capacity leaves room for them.
  active_.reserve(size_t(capacity_) * 2);
  // Every slot starts at generation 0, where its id equals its slot number, and the free ring
  // starts in slot order.
  for (uint32_t s = 0; s < capacity_; ++s) {
    hot_[s].id = s;
    free_[s] = s;
  }
  freeCount_ = capacity_;
}

TweenEngine::~TweenEngine() = default;

TweenEngine& TweenEngine::Of(World& w) { return w.GetSystem<TweenEngine>(); }

// Null when there is no current world or it has no engine. Descriptors use this form, so that
// asking about an old tween does not start an engine.
TweenEngine* TweenEngine::Current() {
  World* w = World::Current();
  return w ? w->FindSystem<TweenEngine>() : nullptr;
}

TweenEngine* TweenEngine::CurrentOrCreate() {
  World* w = World::Current();
  return w ? &w->GetSystem<TweenEngine>() : nullptr;
}

// The first engine of a world wins: its arrays are sized once in the constructor, so later
// settings cannot change the slot count and a different one is only logged.
TweenEngine& TweenEngine::Create(World& w, const TweenSettings& settings) {
  if (TweenEngine* e = w.FindSystem<TweenEngine>()) {
    if (uint32_t(settings.tweenSlots) != e->capacity_)
      LogWarning("tween", Str("the tween engine already runs with ", e->capacity_, " slots; settings asking for ",
                              settings.tweenSlots, " are ignored"));
    return *e;
  }
  return w.CreateSystem<TweenEngine>(settings);
}

// A failed start gives the empty descriptor, on which chained setters do nothing, so callers need
// no check before chaining.
TweenDescr TweenEngine::Started(uint32_t slot) const {
  return slot == NO_SLOT ? TweenDescr() : TweenDescr(int(hot_[slot].id));
}

// Made on first use and again if something destroyed it. It is kept across scene loads because
// tweens started without an owner would otherwise end with the scene.
Object* TweenEngine::HiddenOwner() {
  Object* o = hidden_.get();
  if (!o || o->isDestroying()) {
    o = world->CreateObject("~TweenEngine");
    world->DontDestroyOnLoad(o);
    hidden_ = o;
  }
  return o;
}

// The frame number is stored before the walk begins, so this already answers true inside callbacks
// of the running update.
bool TweenEngine::FinishedThisFrame() const { return lastUpdateFrame_ == world->clock().frameCount; }

// ---- slots ----------------------------------------------------------------------------------------------------

void TweenEngine::Cold::Clear() {
  // Drops what holds memory or captures. Plain values such as the axis, the colours or the follow
  // settings stay, because the starter or Init writes them again before a tween of that kind uses
  // them.
  onStart.Reset();
  onComplete.Reset();
  onCompleteParam.Reset();
  if (!completeParam.isNone()) completeParam = Payload();
  if (!updateParam.isNone()) updateParam = Payload();
  if (curve) curve.reset();
  if (path) path.reset();
  apply.Reset();
  begin.Reset();
  followTarget.reset();
  applied = 0;
}

// The whole id is compared, generation included. The kind test is needed as well: a freed slot
// already carries the id its next tween will get, and without the test that id would count as
// running. Sequence ids have slot numbers from capacity_ up and give NO_SLOT.
uint32_t TweenEngine::SlotOf(int id) const {
  if (id < 0) return NO_SLOT;
  uint32_t slot = uint32_t(id) & slotMask_;
  if (slot >= capacity_) return NO_SLOT;
  const Hot& h = hot_[slot];
  return h.id == uint32_t(id) && h.kind != TweenKind::None ? slot : NO_SLOT;
}

bool TweenEngine::IsActive(int id) const { return SlotOf(id) != NO_SLOT; }

// An owner already being destroyed counts as none; the tween would otherwise end at its first
// step.
Transform* TweenEngine::OwnerOrHidden(Object* owner) {
  if (owner && !owner->isDestroying()) return owner->transform();
  return HiddenOwner()->transform();
}

// Returns NO_SLOT for a null owner or when no slot is free. On success the slot has default
// settings, the given kind and duration, and an entry in active_; the starter fills in the rest.
uint32_t TweenEngine::Alloc(TweenKind kind, Transform* owner, float duration) {
  if (!owner) return NO_SLOT;
  if (freeCount_ == 0) {
    // The flag keeps a burst of failed starts from logging the same error again and again.
    if (!warnedFull_)
      LogError("tween", Str("all ", capacity_, " tween slots are in use: this tween and every further one is not "
                            "started until slots free up (raise TweenSettings.tweenSlots)"));
    warnedFull_ = true;
    return NO_SLOT;
  }
  // The slot freed longest ago: a slot's generation then moves on only once per round of all free slots, so an
  // old id comes back after (free slots x generations) starts, not after one slot's generations.
  uint32_t s = free_[freeHead_];
  freeHead_ = freeHead_ + 1 == capacity_ ? 0 : freeHead_ + 1;
  --freeCount_;
  // Within the reserved room: this never allocates (the free ring hands out fresh slots in order, so this makes one).
  while (cold_.size() <= s) cold_.emplace_back();
  // Resets the record but keeps its id, since the id carries the generation that Free moved on.
  Hot& h = hot_[s];
  uint32_t id = h.id;
  h = Hot{};
  h.id = id;
  h.kind = kind;
  h.SetDuration(duration);
  owner_[s] = owner;
  // Compacting is left out during the update, because Tweens is walking the list by index; the
  // vector then grows instead, which the walk allows for by copying each entry.
  if (active_.size() == active_.capacity() && !updating_) CompactActive();
  active_.push_back({s, id});
  ++live_;
  return s;
}

// Ends the tween at once but may leave its storage for later. The id moves on first, so old
// handles fail immediately: with 16 slot bits, slot 5 goes from id 5 to 65541, and after
// generation 0x7FFF it returns to 5. Freeing a slot twice does nothing, as the kind is None by
// then.
void TweenEngine::Free(uint32_t s) {
  Hot& h = hot_[s];
  if (h.kind == TweenKind::None) return;
  uint32_t gen = ((h.id >> slotBits_) + 1) & genMask_;
  h.id = s | (gen << slotBits_);
  h.kind = TweenKind::None;
  --live_;
  if (updating_ || h.busy) {
    // A callback may be running from this slot's storage: release it once that is surely over (the end of the
    // update, or the return of the callback outside it).
    if (!(h.flags & F_FREE_PENDING)) {
      h.flags |= F_FREE_PENDING;
      pending_.push_back(s);
    }
    return;
  }
  Release(s);
}

// A slot that is still busy is skipped: Guarded releases it when its outermost callback returns.
// The flag test skips entries whose slot was released in the meantime.
void TweenEngine::FlushPending() {
  for (uint32_t s : pending_)
    if ((hot_[s].flags & F_FREE_PENDING) && hot_[s].busy == 0) Release(s);
  pending_.clear();
}

// The slot joins the ring last, after the captures are destroyed, so a destructor that starts a
// tween cannot be given this half-cleared slot. The tail is also worked out only then, as such a
// start moves the head.
void TweenEngine::Release(uint32_t s) {
  hot_[s].flags = 0;  // also clears F_FREE_PENDING, so a second pending entry for the slot does nothing
  cold_[s].Clear();
  update_[s].Reset();
  owner_[s].reset();
  // With capacity 8, head 6 and 5 free slots the tail is 11, which wraps to index 3.
  uint32_t tail = freeHead_ + freeCount_;
  free_[tail >= capacity_ ? tail - capacity_ : tail] = s;
  ++freeCount_;
}

// Closes the gaps in place and keeps the order, so tweens go on being stepped in the order they
// were started.
void TweenEngine::CompactActive() {
  size_t w = 0;
  for (const Entry& e : active_)
    if (hot_[e.slot].id == e.id && hot_[e.slot].kind != TweenKind::None) active_[w++] = e;
  active_.resize(w);
}

// Runs a callback stored in the slot and tells whether the tween survived it. The busy count keeps
// Free from destroying the callable while it executes; it is a count because a callback can cause
// another one of the same tween. After a false result the caller must not go on with this tween.
template <class F>
bool TweenEngine::Guarded(uint32_t s, uint32_t id, F&& call) {
  ++hot_[s].busy;
  call();
  Hot& h = hot_[s];
  if (--h.busy == 0 && (h.flags & F_FREE_PENDING) && !updating_) Release(s);
  return h.id == id;
}

// ---- starting -------------------------------------------------------------------------------------------------

TweenDescr TweenEngine::Value(Object* owner, float from, float to, float seconds) {
  // Value tweens have no target to read a start from, so both flags are set and Init is skipped
  // for them.
  uint32_t s = Alloc(TweenKind::Float, OwnerOrHidden(owner), seconds);
  if (s != NO_SLOT) {
    hot_[s].from = Vec3(from, 0, 0);
    hot_[s].to = Vec3(to, 0, 0);
    hot_[s].flags |= F_FROM_SET | F_INIT;
  }
  return Started(s);
}

TweenDescr TweenEngine::Value(Object* owner, Vec2 from, Vec2 to, float seconds) {
  uint32_t s = Alloc(TweenKind::Vector2, OwnerOrHidden(owner), seconds);
  if (s != NO_SLOT) {
    hot_[s].from = Vec3(from, 0);
    hot_[s].to = Vec3(to, 0);
    hot_[s].flags |= F_FROM_SET | F_INIT;
  }
  return Started(s);
}

TweenDescr TweenEngine::Value(Object* owner, Vec3 from, Vec3 to, float seconds) {
  uint32_t s = Alloc(TweenKind::Vector3, OwnerOrHidden(owner), seconds);
  if (s != NO_SLOT) {
    hot_[s].from = from;
    hot_[s].to = to;
    hot_[s].flags |= F_FROM_SET | F_INIT;
  }
  return Started(s);
}

TweenDescr TweenEngine::Value(Object* owner, Color from, Color to, float seconds) {
  uint32_t s = Alloc(TweenKind::Color, OwnerOrHidden(owner), seconds);
  if (s != NO_SLOT) {
    // x: progress from the start colour to the end colour; y: alpha, which runs on its own.
    hot_[s].from = Vec3(0, from.a, 0);
    hot_[s].to = Vec3(1, to.a, 0);
    hot_[s].flags |= F_FROM_SET | F_INIT;
    cold_[s].fromColor = from;
    cold_[s].toColor = to;
  }
  return Started(s);
}

// Without `begin` the given `from` stands. With it, `from` is a placeholder until Init calls
// `begin` as the tween starts. F_INIT stays clear in both cases.
TweenDescr TweenEngine::Custom(Object* owner, Vec3 from, Vec3 to, float seconds, SmallFunction<void(Vec3)> apply,
                               SmallFunction<Vec3()> begin) {
  uint32_t s = Alloc(TweenKind::Custom, OwnerOrHidden(owner), seconds);
  if (s != NO_SLOT) {
    hot_[s].from = from;
    hot_[s].to = to;
    if (!begin) hot_[s].flags |= F_FROM_SET;
    cold_[s].apply = std::move(apply);
    cold_[s].begin = std::move(begin);
  }
  return Started(s);
}

// The wait is stored as the pass duration, not as the slot's delay, so a repeated call waits that
// long before each run. F_EACH_PASS makes the passes before the last one call back too: with three
// repeats, two calls come from StepTween and the last from Finish.
TweenDescr TweenEngine::DelayedCall(Object* owner, float delay, ActionFn fn) {
  uint32_t s = Alloc(TweenKind::DelayedCall, OwnerOrHidden(owner), delay);
  if (s != NO_SLOT) {
    hot_[s].flags |= F_FROM_SET | F_INIT | F_EACH_PASS;
    cold_[s].onComplete = std::move(fn);
  }
  return Started(s);
}

TweenDescr TweenEngine::DelayedCall(Object* owner, float delay, PayloadFn fn) {
  uint32_t s = Alloc(TweenKind::DelayedCall, OwnerOrHidden(owner), delay);
  if (s != NO_SLOT) {
    hot_[s].flags |= F_FROM_SET | F_INIT | F_EACH_PASS;
    cold_[s].onCompleteParam = std::move(fn);
  }
  return Started(s);
}

// The start value is not known yet: Init reads it from the transform when the delay is over,
// unless SetFrom gave one.
TweenDescr TweenEngine::Move(Transform* tf, Vec3 to, float seconds, bool local) {
  uint32_t s = Alloc(local ? TweenKind::MoveLocal : TweenKind::Move, tf, seconds);
  if (s != NO_SLOT) hot_[s].to = to;
  return Started(s);
}

// One-axis kinds keep their number in x whichever axis they drive; axisIndex says where Apply puts
// it. An axis outside 0..2 is clamped.
TweenDescr TweenEngine::MoveAxis(Transform* tf, int axis, float to, float seconds, bool local) {
  uint32_t s = Alloc(local ? TweenKind::MoveLocalAxis : TweenKind::MoveAxis, tf, seconds);
  if (s != NO_SLOT) {
    hot_[s].to = Vec3(to, 0, 0);
    cold_[s].axisIndex = std::clamp(axis, 0, 2);
  }
  return Started(s);
}

// Apply feeds the eased progress straight to the path, so `from` and `to` do not steer the move.
// The path is copied, and the caller's may go away.
TweenDescr TweenEngine::MovePath(Transform* tf, const TweenPath& path, float seconds, bool local) {
  if (path.empty()) {
    LogError("tween", "a move along a path with no points was not started");
    return {};
  }
  uint32_t s = Alloc(local ? TweenKind::MovePathLocal : TweenKind::MovePath, tf, seconds);
  if (s != NO_SLOT) {
    hot_[s].from = Vec3(0);
    hot_[s].to = Vec3(1, 0, 0);
    hot_[s].flags |= F_FROM_SET;
    cold_[s].path = std::make_shared<const TweenPath>(path);
  }
  return Started(s);
}

// The angles are stored as given; Init replaces them with equivalent ones that are reached the
// short way round.
TweenDescr TweenEngine::Rotate(Transform* tf, Vec3 euler, float seconds, bool local) {
  uint32_t s = Alloc(local ? TweenKind::RotateLocal : TweenKind::Rotate, tf, seconds);
  if (s != NO_SLOT) hot_[s].to = euler;
  return Started(s);
}

TweenDescr TweenEngine::RotateAxis(Transform* tf, int axis, float degrees, float seconds) {
  uint32_t s = Alloc(TweenKind::RotateAxis, tf, seconds);
  if (s != NO_SLOT) {
    hot_[s].to = Vec3(degrees, 0, 0);
    cold_[s].axisIndex = std::clamp(axis, 0, 2);
  }
  return Started(s);
}

// Runs from 0 to `degrees` as a running total, so turns beyond 360 degrees are really carried out.
TweenDescr TweenEngine::RotateAround(Transform* tf, Vec3 axis, float degrees, float seconds, bool local) {
  uint32_t s = Alloc(local ? TweenKind::RotateAroundLocal : TweenKind::RotateAround, tf, seconds);
  if (s != NO_SLOT) {
    hot_[s].from = Vec3(0);
    hot_[s].to = Vec3(degrees, 0, 0);
    hot_[s].flags |= F_FROM_SET;
    cold_[s].axis = axis;
  }
  return Started(s);
}

TweenDescr TweenEngine::Scale(Transform* tf, Vec3 to, float seconds) {
  uint32_t s = Alloc(TweenKind::Scale, tf, seconds);
  if (s != NO_SLOT) hot_[s].to = to;
  return Started(s);
}

TweenDescr TweenEngine::ScaleAxis(Transform* tf, int axis, float to, float seconds) {
  uint32_t s = Alloc(TweenKind::ScaleAxis, tf, seconds);
  if (s != NO_SLOT) {
    hot_[s].to = Vec3(to, 0, 0);
    cold_[s].axisIndex = std::clamp(axis, 0, 2);
  }
  return Started(s);
}

// Following has no end in time, hence the huge duration; StepTween handles this kind before its
// pass logic. It runs until it is cancelled or its owner or target is gone.
TweenDescr TweenEngine::Follow(Transform* tf, Transform* target, TweenProp prop, const FollowParams& params) {
  if (!target) return {};
  uint32_t s = Alloc(TweenKind::Follow, tf, std::numeric_limits<float>::max());
  if (s != NO_SLOT) {
    hot_[s].flags |= F_FROM_SET | F_INIT;
    cold_[s].followTarget = target;
    cold_[s].follow = params;
    cold_[s].prop = prop;
    cold_[s].velocity = Vec4(0);
  }
  return Started(s);
}

// ---- by id ----------------------------------------------------------------------------------------------------

void TweenEngine::Cancel(int id) {
  // The slot part tells the two sorts of id apart: below capacity_ it is a tween, from there up a
  // sequence node. Neither way runs a completion callback, and an outdated id does nothing.
  if (id < 0) return;
  uint32_t slot = uint32_t(id) & slotMask_;
  if (slot < capacity_) {
    if (SlotOf(id) != NO_SLOT) Free(slot);
    return;
  }
  SequenceNode* node = pool_.Find(uint32_t(id));
  if (!node) return;
  // By membership, not by walking the chain: the pool knows every node of the sequence, and no other.
  pool_.ForEachMember(*node, [this](SequenceNode& m) {
    // Members whose tween has ended, and an open node that never got one, resolve to NO_SLOT here.
    uint32_t s = SlotOf(m.tween.id());
    if (s != NO_SLOT) Free(s);
  });
  pool_.Release(*node);
}

// Matches the owner exactly, so tweens owned by child objects go on. The size is read again each
// round, because destroying a callback's captures may start tweens.
void TweenEngine::CancelAll(Object* o) {
  if (!o) return;
  Transform* tf = o->transform();
  for (size_t i = 0; i < active_.size(); ++i) {
    Entry e = active_[i];
    if (hot_[e.slot].id == e.id && hot_[e.slot].kind != TweenKind::None && owner_[e.slot].get() == tf) Free(e.slot);
  }
}

// Shows the final value, with its update callback, but runs no completion callback.
void TweenEngine::SkipToEnd(int id) {
  uint32_t s = SlotOf(id);
  if (s == NO_SLOT) return;
  Hot& h = hot_[s];
  // A ping-pong tween ends where it began, so its final value lies at time 0.
  h.elapsed = h.loop == LoopType::PingPong ? 0.0f : h.duration;
  UpdateNow(s);
  // Cancels by id, not by slot: the update callback may have ended the tween already, and then
  // nothing more may be freed.
  Cancel(id);
}

// Applies with a time step of 0, so elapsed time and passes stay as they are. A tween still
// waiting is initialised first and thereby fixes its start value early.
void TweenEngine::UpdateNow(uint32_t s) {
  Transform* tf = owner_[s].get();
  if (!tf) return;
  uint32_t id = hot_[s].id;
  if (!(hot_[s].flags & F_INIT)) {
    Init(s, *tf);
    // Init may run the `begin` callback of a custom tween, which may cancel it.
    if (hot_[s].id != id) return;
  }
  Apply(s, *tf, 0.0f, id);
}

// ---- the update -----------------------------------------------------------------------------------------------

void TweenEngine::Tweens() {
  // The update walks active_ by index and compacts it in place: a nested update would compact it under the walk.
  SM_ASSERT(!updating_, "the tween update was entered from inside itself");
  const Clock& k = world->clock();
  lastUpdateFrame_ = k.frameCount;
  // Indexed by TweenClock, so the order must match the enum: scaled, unscaled, manual.
  const float dts[3] = {k.deltaTime, k.unscaledDeltaTime, manualStep_};
  updating_ = true;
  // The count is fixed before the walk, so a tween started by a callback takes its first step in
  // the next update.
  const size_t n = active_.size();
  // `w` never passes `r`, so keeping an entry cannot overwrite one that is still to be visited.
  size_t w = 0;
  for (size_t r = 0; r < n; ++r) {
    const Entry e = active_[r];
    const uint32_t s = e.slot;
    Hot& h = hot_[s];
    if (h.id != e.id) continue;  // cancelled or finished since it was listed (a freed slot's id moves on)
    const float dt = dts[size_t(h.clock)];
    // The common case inline: a running value tween of a live owner in the middle of a pass.
    if (h.kind >= TweenKind::Float && h.kind <= TweenKind::Vector3 && (h.flags & F_STARTED) && h.delay <= 0) {
      // The new time is only stored if it stays strictly inside the pass. Otherwise h.elapsed is
      // untouched and StepTween adds the same dt itself; storing it here first would count the
      // frame twice.
      const float t = h.elapsed + (h.direction > 0 ? dt : -dt);
      const Transform* tf = t > 0 && t < h.duration ? owner_[s].get() : nullptr;
      if (tf && !tf->gameObject()->isDestroying()) {
        h.elapsed = t;
        if (h.updateKind == UpdateKind::Numeric) {
          const float ratio = t * h.invDuration;
          const float eased = h.ease == uint8_t(EaseType::AnimationCurve)
                                  ? (cold_[s].curve ? cold_[s].curve->Evaluate(ratio) : ratio)
                                  : EaseValue(EaseType(h.ease), ratio, h.overshoot);
          // No busy mark needed: during the update a freed slot is only released at its end.
          update_[s](TweenUpdate{h.from + (h.to - h.from) * eased, ratio, nullptr, &cold_[s].updateParam});
          // The callback cancelled its own tween: the entry is dropped by not copying it.
          if (h.id != e.id) continue;
        }
        active_[w++] = e;
        continue;
      }
    }
    // The id is checked again because code called during the step may have freed the slot.
    if (StepTween(s, dt) && hot_[s].id == e.id) active_[w++] = e;
  }
  // Tweens started by callbacks during the walk were appended after `n`; they keep their order.
  for (size_t r = n; r < active_.size(); ++r) {
    // A tween that was started and cancelled within the same walk is dropped here.
    const Entry e = active_[r];
    if (hot_[e.slot].id == e.id && hot_[e.slot].kind != TweenKind::None) active_[w++] = e;
  }
  active_.resize(w);
  // Cleared before the flush: a destructor that frees another idle tween then releases it directly
  // instead of adding to pending_ while that list is being walked.
  updating_ = false;
  FlushPending();
}

// Advances one tween by `dt` and answers whether it stays in the list. On false the slot has been
// freed, by the step itself or by a callback, and its storage may be waiting for release.
bool TweenEngine::StepTween(uint32_t s, float dt) {
  Hot& h = hot_[s];
  const uint32_t id = h.id;
  Transform* tf = owner_[s].get();
  if (!tf || tf->gameObject()->isDestroying()) {
    Free(s);  // the owner is gone: end without the completion callback
    return false;
  }
  // With 0.05 seconds left and a step of 0.08, the delay becomes -0.03 and the first pass starts
  // with 0.03, so delayed tweens do not lag behind by part of a frame.
  if (h.delay > 0) {
    h.delay -= dt;
    if (h.delay > 0) return true;
    dt = -h.delay;  // the rest of this frame already counts toward the first pass
    h.delay = 0;
  }
  // The start value is read only now, unless CaptureStart or UpdateNow did it earlier, so a
  // chained move begins where the previous one left its target. The start callback comes after
  // that and before the first value is applied.
  if (!(h.flags & F_STARTED)) {
    h.flags |= F_STARTED;
    if (!(h.flags & F_INIT)) {
      Init(s, *tf);
      if (h.id != id) return false;
    }
    if (cold_[s].onStart && !Guarded(s, id, [&] { cold_[s].onStart(); })) return false;
  }
  if (h.kind == TweenKind::Follow) {
    h.elapsed += dt;
    return Apply(s, *tf, dt, id);
  }
  // Applies at the old elapsed time and stores the new one afterwards. With a duration of 1 and
  // steps of 0.1, the first step shows 0 and the second 0.2, just as without the flag.
  if (h.flags & F_SHOW_START) {
    h.flags &= uint8_t(~F_SHOW_START);
    const float t = h.elapsed + (h.direction > 0 ? dt : -dt);
    if (t > 0 && t < h.duration) {  // a step that ends the pass shows its end as usual
      if (!Apply(s, *tf, dt, id)) return false;
      h.elapsed = t;
      return true;
    }
  }
  h.elapsed += h.direction > 0 ? dt : -dt;
  // One long step can end several passes. With passes of 0.1 and a step of 0.25, two passes end
  // and the third goes on at 0.05; the leftover time is carried each round.
  for (int pass = 0;; ++pass) {
    const bool ended = h.direction > 0 ? h.elapsed >= h.duration : h.elapsed <= 0.0f;
    if (!ended) return Apply(s, *tf, dt, id);
    const float over = h.direction > 0 ? h.elapsed - h.duration : -h.elapsed;
    // The last pass is set exactly to its end before applying, so the target does not overshoot by
    // the leftover time.
    if (h.passes == 1) {
      h.elapsed = h.direction > 0 ? h.duration : 0.0f;
      if (!Apply(s, *tf, dt, id)) return false;
      Finish(s, *tf);
      return false;
    }
    // Endless tweens hold -1 and are not counted down.
    if (h.passes > 0) --h.passes;
    // Turning round reflects the leftover: with a duration of 1 and 1.2 elapsed, the backward pass
    // starts at 0.8.
    if (h.loop == LoopType::PingPong) {
      h.direction = int8_t(-h.direction);
      h.elapsed = h.direction > 0 ? over : h.duration - over;
    } else {
      if (IsDeltaRotation(h.kind)) {
        // Finish this pass's turn before the next pass starts counting from zero again.
        h.elapsed = h.duration;
        if (!Apply(s, *tf, dt, id)) return false;
        // The next pass measures its turn from the start value again. For a linear 90 degree pass
        // last applied at 80, the call above adds the missing 10; without this reset the next step
        // would turn back by nearly 90.
        cold_[s].applied = h.from.x;
      }
      h.elapsed = over;
    }
    // The pass count is already lowered here, so the callback sees the passes still to run. The
    // last pass does not get here; Finish makes that call.
    if ((h.flags & F_EACH_PASS) && !CallPassCompletion(s, id)) return false;
    // With a duration of 0 the end test holds in every round, so an endless tween would never
    // leave the loop without this exit.
    if (h.duration <= 0 || pass + 1 >= MAX_PASSES_PER_STEP) {
      // No length to spread passes over (or a huge backlog): one pass per step, the rest dropped.
      h.elapsed = std::clamp(h.elapsed, 0.0f, h.duration);
      return Apply(s, *tf, dt, id);
    }
  }
}

// The callback is needed again for later passes, so it runs in place under the busy mark. Tweens
// it starts may add cold records, but within the reserved room, so `c` stays valid.
bool TweenEngine::CallPassCompletion(uint32_t s, uint32_t id) {
  Cold& c = cold_[s];
  if (c.onComplete) return Guarded(s, id, [&] { c.onComplete(); });
  if (c.onCompleteParam) return Guarded(s, id, [&] { c.onCompleteParam(c.completeParam); });
  return true;
}

// Ends the tween before its callback runs, so the callback finds the id inactive and may start a
// successor. Everything needed afterwards is copied out first, because Free may clear the slot.
void TweenEngine::Finish(uint32_t s, Transform& tf) {
  Hot& h = hot_[s];
  Cold& c = cold_[s];
  // Take the callbacks out first: the slot is free (and may be reused) before they run.
  ActionFn done = std::move(c.onComplete);
  PayloadFn doneParam;
  Payload param;
  // The parameter form is taken only when no plain callback is set; otherwise it stays in the slot
  // and is dropped with it.
  if (!done) {
    doneParam = std::move(c.onCompleteParam);
    if (doneParam) param = std::move(c.completeParam);
  }
  const bool destroy = (h.flags & F_DESTROY) != 0;
  Object* ownerObject = tf.gameObject();
  Free(s);
  // The hidden owner is spared because other ownerless tweens depend on it. The callback below
  // still runs, since it lives in a local by now.
  if (destroy && ownerObject != hidden_.get()) world->Destroy(ownerObject);
  if (done)
    done();
  else if (doneParam)
    doneParam(param);
}

// Prepares what depends on the target's state at the start. F_FROM_SET only stops the reading of a
// start value; the other preparations are made either way.
void TweenEngine::Init(uint32_t s, Transform& tf) {
  Hot& h = hot_[s];
  Cold& c = cold_[s];
  // Set before any callback runs, so an UpdateNow from inside `begin` does not initialise a second
  // time.
  h.flags |= F_INIT;
  const bool read = !(h.flags & F_FROM_SET);
  switch (h.kind) {
    case TweenKind::Move:
      if (read) h.from = tf.position();
      break;
    case TweenKind::MoveLocal:
      if (read) h.from = tf.localPosition();
      break;
    case TweenKind::MoveAxis:
      if (read) h.from = Vec3(tf.position()[c.axisIndex], 0, 0);
      break;
    case TweenKind::MoveLocalAxis:
      if (read) h.from = Vec3(tf.localPosition()[c.axisIndex], 0, 0);
      break;
    case TweenKind::Rotate:
    case TweenKind::RotateLocal:
      if (read) h.from = h.kind == TweenKind::Rotate ? tf.eulerAngles() : tf.localEulerAngles();
      // Moves the end angle to within half a turn of the start: from 350 to 10 becomes 350 to 370,
      // a turn of 20 degrees forward instead of 340 back. to() answers the changed value from then
      // on.
      for (int i = 0; i < 3; ++i) h.to[i] = h.from[i] + math::DeltaAngle(h.from[i], h.to[i]);
      break;
    case TweenKind::RotateAxis:
      // All three angles are remembered, even when the start was given, because Apply rebuilds the
      // rotation from them.
      c.base = tf.eulerAngles();
      if (read) h.from = Vec3(c.base[c.axisIndex], 0, 0);
      break;
    case TweenKind::RotateAround:
    case TweenKind::RotateAroundLocal:
      // The total starts at the start value, so a tween given a start of 30 does not jump by 30
      // degrees on its first step.
      c.applied = h.from.x;
      break;
    case TweenKind::Scale:
      if (read) h.from = tf.localScale();
      break;
    case TweenKind::ScaleAxis:
      if (read) h.from = Vec3(tf.localScale()[c.axisIndex], 0, 0);
      break;
    case TweenKind::Custom:
      if (read && c.begin) {
        Vec3 v{0};
        // The result is used only if the tween survived its own callback.
        if (Guarded(s, h.id, [&] { v = c.begin(); })) h.from = v;
      }
      break;
    default:
      break;
  }
}

// Computes the value for the current elapsed time, writes it to the target, then runs the update
// callback. Returns false once the tween was ended on the way.
bool TweenEngine::Apply(uint32_t s, Transform& tf, float dt, uint32_t id) {
  Hot& h = hot_[s];
  // A pass without length counts as complete: 1 when moving forward, 0 when moving backward, which
  // also avoids dividing by the duration.
  const float r = h.duration > 0 ? h.elapsed * h.invDuration : (h.direction > 0 ? 1.0f : 0.0f);
  float e;
  if (h.ease == uint8_t(EaseType::Linear))
    e = r;
  else if (h.ease == uint8_t(EaseType::AnimationCurve))
    e = cold_[s].curve ? cold_[s].curve->Evaluate(r) : r;
  else
    e = EaseValue(EaseType(h.ease), r, h.overshoot);
  // Not clamped, so curves that overshoot work: from 0 to 10 with an eased share of 1.1 gives 11.
  Vec3 v = h.from + (h.to - h.from) * e;
  Color col;
  switch (h.kind) {
    case TweenKind::None:
    case TweenKind::DelayedCall:
    case TweenKind::Float:
    case TweenKind::Vector2:
    case TweenKind::Vector3:
      break;
    case TweenKind::Color: {
      const Cold& c = cold_[s];
      // The blend's own alpha is replaced, because alpha has separate start and end values in y.
      col = LerpUnclamped(c.fromColor, c.toColor, v.x);
      col.a = v.y;
      if (auto set = GetTweenHooks().setSpriteColor) set(*tf.gameObject(), col);
      break;
    }
    case TweenKind::Custom: {
      Cold& c = cold_[s];
      if (c.apply && !Guarded(s, id, [&] { c.apply(v); })) return false;
      break;
    }
    case TweenKind::Move: tf.SetPosition(v); break;
    case TweenKind::MoveLocal: tf.SetLocalPosition(v); break;
    case TweenKind::MoveAxis: {
      // Reads the current position on each step, so other code or another tween can move the
      // remaining axes meanwhile.
      Vec3 p = tf.position();
      p[cold_[s].axisIndex] = v.x;
      tf.SetPosition(p);
      break;
    }
    case TweenKind::MoveLocalAxis: {
      Vec3 p = tf.localPosition();
      p[cold_[s].axisIndex] = v.x;
      tf.SetLocalPosition(p);
      break;
    }
    case TweenKind::MovePath:
    case TweenKind::MovePathLocal: {
      v = cold_[s].path->Point(e);
      if (h.kind == TweenKind::MovePath)
        tf.SetPosition(v);
      else
        tf.SetLocalPosition(v);
      break;
    }
    case TweenKind::Rotate: tf.SetEulerAngles(v); break;
    case TweenKind::RotateLocal: tf.SetLocalEulerAngles(v); break;
    case TweenKind::RotateAxis: {
      // Built from the angles kept at the start, since angles read back from a rotation need not
      // be the ones that were set. Changes to the other two axes made meanwhile are overwritten.
      Vec3 a = cold_[s].base;
      a[cold_[s].axisIndex] = v.x;
      tf.SetEulerAngles(a);
      break;
    }
    case TweenKind::RotateAround:
    case TweenKind::RotateAroundLocal: {
      Cold& c = cold_[s];
      // Turns by the change since the last step, so other rotations of the target are kept. If 30
      // degrees were applied and the value is now 45, this turns by 15; on a backward pass the
      // difference is negative.
      Quat turn = math::AngleAxis(v.x - c.applied, c.axis);
      c.applied = v.x;
      if (h.kind == TweenKind::RotateAround)
        tf.SetRotation(turn * tf.rotation());
      else
        tf.SetLocalRotation(tf.localRotation() * turn);
      break;
    }
    case TweenKind::Scale: tf.SetLocalScale(v); break;
    case TweenKind::ScaleAxis: {
      Vec3 sc = tf.localScale();
      sc[cold_[s].axisIndex] = v.x;
      tf.SetLocalScale(sc);
      break;
    }
    case TweenKind::Follow:
      if (!ApplyFollow(s, tf, dt, v)) {
        Free(s);  // the target is gone
        return false;
      }
      break;
  }
  if (h.updateKind == UpdateKind::None) return true;
  // Colour callbacks run for colour tweens alone and numeric ones for the other kinds; a
  // mismatched callback is skipped without ending the tween.
  if ((h.updateKind == UpdateKind::Color) != (h.kind == TweenKind::Color)) return true;
  // The callback gets the linear ratio `r`, while the value has the easing in it. Both the struct
  // and the colour are locals, so a callback must not keep pointers to them.
  const TweenUpdate u{v, r, h.kind == TweenKind::Color ? &col : nullptr, &cold_[s].updateParam};
  return Guarded(s, id, [&] { update_[s](u); });
}

// Moves the chosen property one step toward the target's current one and hands the result back in
// `value` for the update callback. False means the target is gone and the caller must free the
// tween.
bool TweenEngine::ApplyFollow(uint32_t s, Transform& tf, float dt, Vec3& value) {
  Cold& c = cold_[s];
  Transform* target = c.followTarget.get();
  if (!target || target->gameObject()->isDestroying()) return false;
  const FollowParams& p = c.follow;
  auto step3 = [&](Vec3 cur, Vec3 tgt) {
    // Each component has its own velocity entry in the slot, which lasts from step to step.
    for (int i = 0; i < 3; ++i) cur[i] = FollowStep(p, cur[i], tgt[i], c.velocity[i], dt);
    return cur;
  };
  switch (c.prop) {
    case TweenProp::position: tf.SetPosition(value = step3(tf.position(), target->position())); break;
    case TweenProp::localPosition:
      tf.SetLocalPosition(value = step3(tf.localPosition(), target->localPosition()));
      break;
    case TweenProp::x:
    case TweenProp::y:
    case TweenProp::z: {
      // The subtraction gives 0, 1 or 2, which needs the three enum values to be consecutive and
      // in this order.
      int i = int(c.prop) - int(TweenProp::x);
      Vec3 pos = tf.position();
      pos[i] = FollowStep(p, pos[i], target->position()[i], c.velocity[i], dt);
      tf.SetPosition(value = pos);
      break;
    }
    case TweenProp::localX:
    case TweenProp::localY:
    case TweenProp::localZ: {
      int i = int(c.prop) - int(TweenProp::localX);
      Vec3 pos = tf.localPosition();
      pos[i] = FollowStep(p, pos[i], target->localPosition()[i], c.velocity[i], dt);
      tf.SetLocalPosition(value = pos);
      break;
    }
    case TweenProp::scale: tf.SetLocalScale(value = step3(tf.localScale(), target->localScale())); break;
    case TweenProp::color: {
      const TweenHooks& hooks = GetTweenHooks();
      Color cur, tgt;
      // Without the hooks, or when either object has no colour to read, this step changes nothing
      // and the tween keeps running.
      if (!hooks.getMaterialColor || !hooks.setMaterialColor || !hooks.getMaterialColor(*tf.gameObject(), cur) ||
          !hooks.getMaterialColor(*target->gameObject(), tgt))
        break;
      Vec4 a = cur.ToVec4(), b = tgt.ToVec4();
      for (int i = 0; i < 4; ++i) a[i] = FollowStep(p, a[i], b[i], c.velocity[i], dt);
      hooks.setMaterialColor(*tf.gameObject(), Color::FromVec4(a));
      value = Vec3(a);
      break;
    }
  }
  return true;
}

// ---- validation -----------------------------------------------------------------------------------------------

std::string TweenEngine::Validate() const {
  // During the walk the active list is half compacted and slots may wait for release, so the
  // checks would not hold.
  if (updating_) return "tween: validated during the update";
  if (hot_.size() != capacity_ || cold_.size() > capacity_ || cold_.capacity() < capacity_ ||
      owner_.size() != capacity_ || update_.size() != capacity_)
    return "tween: the slot arrays differ from the capacity";
  // 0 live, 1 free, 2 waiting for release (freed while one of its callbacks ran).
  std::vector<uint8_t> state(capacity_, 0);
  if (free_.size() != capacity_ || freeHead_ >= capacity_ || freeCount_ > capacity_)
    return "tween: the free ring is out of shape";
  // Walks the ring from its head and marks each slot, so a slot listed twice shows up at its
  // second visit.
  for (uint32_t k = 0; k < freeCount_; ++k) {
    const uint32_t at = freeHead_ + k;
    const uint32_t s = free_[at >= capacity_ ? at - capacity_ : at];
    if (s >= capacity_) return "tween: the free ring names slot " + std::to_string(s) + " beyond the capacity";
    if (state[s]) return "tween: slot " + std::to_string(s) + " is on the free ring twice";
    state[s] = 1;
  }
  int live = 0;
  for (uint32_t s = 0; s < capacity_; ++s) {
    const Hot& h = hot_[s];
    const std::string at = "tween: slot " + std::to_string(s);
    if ((h.id & slotMask_) != s) return at + " carries the id of slot " + std::to_string(h.id & slotMask_);
    const bool freed = h.kind == TweenKind::None;
    if (state[s] == 1 && !freed) return at + " is on the free ring but runs a tween";
    if (state[s] == 1 && (h.flags & F_FREE_PENDING)) return at + " is free and still waits for release";
    // A slot without a tween must be on the ring or waiting for release; otherwise it could never
    // be handed out again.
    if (freed && state[s] == 0) {
      if (!(h.flags & F_FREE_PENDING)) return at + " is neither running, free nor waiting for release";
      state[s] = 2;
    }
    if (!freed) ++live;
  }
  if (live != live_) return "tween: " + std::to_string(live) + " slots run tweens, counted " + std::to_string(live_);
  std::vector<uint8_t> listed(capacity_, 0);
  // Outdated entries are normal between compactions and are ignored. The opposite is the error: a
  // running tween that is not listed would never be stepped.
  for (const Entry& e : active_)
    if (e.slot < capacity_ && hot_[e.slot].id == e.id) listed[e.slot] = 1;
  for (uint32_t s = 0; s < capacity_; ++s)
    if (hot_[s].kind != TweenKind::None && !listed[s])
      return "tween: slot " + std::to_string(s) + " runs a tween missing from the active list";
  return pool_.Validate();
}

}  // namespace sm
