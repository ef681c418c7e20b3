#pragma once
/// The tween engine: every tween of a world, stepped once per frame at step 4 (WorldSystem::Tweens).
///
/// Design. Tweens live in fixed slots made at start-up (TweenSettings::tweenSlots): per-slot arrays split into the
/// hot state read every step (timing, endpoints, kind, ease — one cache line), the owner reference, the update
/// callback, and cold data touched only at start, pass ends and completion (other callbacks, parameters, colours,
/// paths, follow state). A dense list of (slot, id) in start order is what the update walks; it is compacted in
/// place during the walk, so the order of starts is the order of application (a later tween wins where two drive
/// the same property) and nothing allocates per frame. Eases are a switch over inline curves; callbacks are
/// SmallFunctions (inline storage), so the common step makes one indirect call: the tween's own update callback.
///
/// Ids: the low `slotBits` bits (16 unless more than 65136 tween slots are asked for) name the slot, the bits above
/// a generation that moves on whenever the slot is freed (all 31 - slotBits bits that a non-negative 32-bit id
/// leaves); ids are never negative. Slot numbers at or above the tween capacity name sequence nodes
/// (sequence_pool.h). Freed slots are reused first in, first out, so a finished or cancelled tween's id can only
/// match again after (free slots x 2^(31 - slotBits)) further starts: 134 million with all 4096 default slots free.
///
/// Re-entrancy: any callback may start, cancel, complete or update tweens, its own included. A freed tween's id stops
/// matching at once, but its slot (and the callback storage a running callback may be executing from) is released
/// only after the update, or after that callback returns outside the update. Tweens started during the update take
/// their first step in the next frame; tweens cancelled during it are skipped.
///
/// Owners: a tween ends (no completion callback) at its first step after its owner object is destroyed — from the
/// Destroy call on, not only once the object is freed at the end of the frame.
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/system.h"
#include "platform/core/transform.h"
#include "platform/tween/animation_curve.h"
#include "platform/tween/follow.h"
#include "platform/tween/listener_table.h"
#include "platform/tween/payload.h"
#include "platform/tween/sequence_pool.h"
#include "platform/tween/tween_descr.h"
#include "platform/tween/tween_path.h"

namespace sm {

class World;

struct TweenSettings {
  static constexpr int DEFAULT_TWEEN_SLOTS = 4096;
  static constexpr int MAX_TWEEN_SLOTS = 1 << 22;
  /// Tweens that can run at once (1..MAX_TWEEN_SLOTS). A start beyond it fails with one error line per engine.
  int tweenSlots = DEFAULT_TWEEN_SLOTS;
};

/// What a tween drives.
enum class TweenKind : uint8_t {
  None,
  DelayedCall,
  Float,
  Vector2,
  Vector3,
  Color,
  Custom,          // an apply callback (and an optional begin reader): targets other modules own
  Move,            // world position
  MoveLocal,
  MoveAxis,        // one world coordinate
  MoveLocalAxis,
  MovePath,        // along a TweenPath, world
  MovePathLocal,
  Rotate,          // to world Euler angles (each the short way round)
  RotateLocal,
  RotateAxis,      // one world Euler angle, the others held as they were when the tween began
  RotateAround,    // by degrees about a world axis (applied as deltas, so other rotations compose)
  RotateAroundLocal,
  Scale,           // local scale
  ScaleAxis,
  Follow,
};

class TweenEngine final : public WorldSystem {
 public:
  /// An engine with the default settings (World::GetSystem makes it so).
  explicit TweenEngine(World& world);
  /// An engine with `settings` (World::CreateSystem passes them; see Create).
  TweenEngine(World& world, const TweenSettings& settings);
  ~TweenEngine() override;

  /// The world's engine, created (with default settings) on first use.
  [[nodiscard]] static TweenEngine& Of(World& world);
  /// The engine of the current world if it has been created, else nullptr.
  [[nodiscard]] static TweenEngine* Current();
  /// The current world's engine, created on first use; nullptr when there is no world.
  [[nodiscard]] static TweenEngine* CurrentOrCreate();
  /// Creates the world's engine with `settings`; if it already exists it is returned unchanged (with a warning
  /// when the settings differ).
  static TweenEngine& Create(World& world, const TweenSettings& settings);

  void Tweens() override;
  /// Checks the slots between frames: each one live, free or waiting for release exactly once, the live count,
  /// every live tween on the active list, and the sequence pool.
  [[nodiscard]] std::string Validate() const override;

  // ---- starting (each returns the empty descriptor when no slot is free or the target is missing) -----------
  /// Value tweens: the update callback receives the value; `owner` nullptr means the hidden owner.
  TweenDescr Value(Object* owner, float from, float to, float seconds);
  TweenDescr Value(Object* owner, Vec2 from, Vec2 to, float seconds);
  TweenDescr Value(Object* owner, Vec3 from, Vec3 to, float seconds);
  /// Colour: RGB and alpha interpolate separately; the value is also written to the owner's sprite (TweenHooks).
  TweenDescr Value(Object* owner, Color from, Color to, float seconds);
  /// A tween of any property another module owns: `apply` receives every value; `begin`, when given, reads the
  /// start value when the tween begins (after its delay) unless a start value was set.
  TweenDescr Custom(Object* owner, Vec3 from, Vec3 to, float seconds, SmallFunction<void(Vec3)> apply,
                    SmallFunction<Vec3()> begin = {});
  /// A call after `delay` seconds (a tween of that duration); with a repeat count it runs at every pass.
  TweenDescr DelayedCall(Object* owner, float delay, ActionFn fn);
  TweenDescr DelayedCall(Object* owner, float delay, PayloadFn fn);
  /// Moves (the start is read when the tween begins). `axis` 0, 1, 2 = x, y, z.
  TweenDescr Move(Transform* tf, Vec3 to, float seconds, bool local = false);
  TweenDescr MoveAxis(Transform* tf, int axis, float to, float seconds, bool local = false);
  /// Along a copy of `path`, from its first point to its last.
  TweenDescr MovePath(Transform* tf, const TweenPath& path, float seconds, bool local = false);
  /// To Euler angles in degrees, each angle the short way round.
  TweenDescr Rotate(Transform* tf, Vec3 eulerDegrees, float seconds, bool local = false);
  /// One world Euler angle to `degrees` (no wrapping: 0 to 360 is a full turn).
  TweenDescr RotateAxis(Transform* tf, int axis, float degrees, float seconds);
  /// By `degrees` about `axis` (world axis, or local when `local`).
  TweenDescr RotateAround(Transform* tf, Vec3 axis, float degrees, float seconds, bool local);
  TweenDescr Scale(Transform* tf, Vec3 to, float seconds);
  TweenDescr ScaleAxis(Transform* tf, int axis, float to, float seconds);
  /// An endless follow of `target`'s `prop` by `tf`'s under `params`; ends when either object is destroyed.
  TweenDescr Follow(Transform* tf, Transform* target, TweenProp prop, const FollowParams& params);

  // ---- by id -----------------------------------------------------------------------------------------------
  /// True only while the tween with exactly this id runs; false for negative and sequence ids.
  [[nodiscard]] bool IsActive(int id) const;
  /// The descriptor of the running tween with exactly this id, else the empty descriptor.
  [[nodiscard]] TweenDescr Descr(int id) const { return IsActive(id) ? TweenDescr(id) : TweenDescr(); }
  /// Ends the tween without its completion callback; a sequence id ends every tween of that sequence (and of no
  /// other) and gives its nodes back to the pool. Negative and stale ids are ignored.
  void Cancel(int id);
  /// Ends every tween owned by `o`.
  void CancelAll(Object* o);
  /// Shows the tween's end (a ping-pong's start) at once, then cancels it; no completion callback.
  void SkipToEnd(int id);

  // ---- sequences, events, manual time ----------------------------------------------------------------------
  /// A free sequence node (initialised as a new head when `init`), or nullptr when all 400 are in use.
  SequenceNode* NewSequence(bool init = true) { return pool_.Take(init, *this); }
  /// A fresh node for the sequence that `open` belongs to, or nullptr when all 400 are in use.
  SequenceNode* ExtendSequence(SequenceNode& open) { return pool_.Extend(open, *this); }
  /// The node whose id is exactly `id`, or nullptr.
  [[nodiscard]] SequenceNode* FindSequence(int id) { return id < 0 ? nullptr : pool_.Find(uint32_t(id)); }
  [[nodiscard]] uint32_t sequenceCounter() const { return pool_.globalCounter(); }
  [[nodiscard]] ListenerTable& listeners() { return listeners_; }
  /// Seconds that manual-time tweens advance at each update (0 holds them still).
  void SetManualStep(float seconds) { manualStep_ = seconds > 0 ? seconds : 0; }
  [[nodiscard]] float manualStep() const { return manualStep_; }
  /// True when the engine's last update ran in the current frame.
  [[nodiscard]] bool FinishedThisFrame() const;

  // ---- state -----------------------------------------------------------------------------------------------
  /// The hidden owner object ("~TweenEngine", kept across scene loads), made on first need.
  Object* HiddenOwner();
  [[nodiscard]] int liveCount() const { return live_; }
  [[nodiscard]] int capacity() const { return capacity_; }
  [[nodiscard]] uint32_t slotBits() const { return slotBits_; }

 private:
  friend class TweenDescr;
  static constexpr uint32_t NO_SLOT = 0xFFFFFFFFu;
  static constexpr int MAX_PASSES_PER_STEP = 1000;

  // The per-slot state, the flags and the active-list entry: tween_engine_internal.h (the engine's own files).
  enum Flag : uint8_t;
  struct Hot;
  struct Cold;
  struct Entry;

  /// Slot of a running tween with exactly this id, or NO_SLOT.
  [[nodiscard]] uint32_t SlotOf(int id) const;
  uint32_t Alloc(TweenKind kind, Transform* owner, float duration);
  TweenDescr Started(uint32_t slot) const;
  Transform* OwnerOrHidden(Object* owner);
  void Free(uint32_t slot);
  void Release(uint32_t slot);
  void FlushPending();
  void CompactActive();
  /// Runs `call` as one of the slot's callbacks; false when the tween ended meanwhile.
  template <class F>
  bool Guarded(uint32_t slot, uint32_t id, F&& call);
  bool StepTween(uint32_t slot, float dt);
  void Init(uint32_t slot, Transform& tf);
  bool Apply(uint32_t slot, Transform& tf, float dt, uint32_t id);
  bool ApplyFollow(uint32_t slot, Transform& tf, float dt, Vec3& value);
  bool CallPassCompletion(uint32_t slot, uint32_t id);
  void Finish(uint32_t slot, Transform& tf);
  void UpdateNow(uint32_t slot);

  uint32_t capacity_ = 0;
  uint32_t slotBits_ = 16;
  uint32_t slotMask_ = 0xFFFF;
  uint32_t genMask_ = 0x7FFF;
  std::vector<Hot> hot_;
  std::vector<Ref<Transform>> owner_;
  std::vector<UpdateFn> update_;
  std::vector<Cold> cold_;
  std::vector<uint32_t> free_;  // ring of free slots, first in first out: freeCount_ of them from freeHead_
  uint32_t freeHead_ = 0;
  uint32_t freeCount_ = 0;
  std::vector<uint32_t> pending_;  // freed slots whose release waits (see Free)
  std::vector<Entry> active_;
  int live_ = 0;
  bool updating_ = false;
  bool warnedFull_ = false;
  float manualStep_ = 0;
  int64_t lastUpdateFrame_ = -1;
  Ref<Object> hidden_;
  SequencePool pool_;
  ListenerTable listeners_;
};

}  // namespace sm
