#pragma once
/// TweenSequence: tweens and callbacks laid out on one time line. `append` places the next item after the previous
/// one, `join` runs an item together with the last appended one, `insert` places a tween without moving the time
/// line on, `appendSection` reserves a span that later joins line up with. The sequence plays nothing itself: it
/// only gives each item's tween its start time as delay, and the tween engine plays everything.
///
/// A sequence is a chain of nodes from the engine's pool (platform/tween/sequence_pool.h); this class is a handle to
/// one node. The caller holds the first node (the head) and calls everything on it, while building it: the pool
/// keeps all of a sequence's nodes until every one of its tweens is over (or its id is cancelled) and then takes
/// them back together, so do not keep a TweenSequence past that (keep its id in a TweenID instead: cancelling it
/// ends exactly this sequence's tweens). An empty TweenSequence (no free node) ignores every call.
#include <cstdint>

#include "PelluxRunTime/tween/tween_id.h"
#include "platform/tween/payload.h"
#include "platform/tween/sequence_pool.h"

namespace sm {

class TweenSequence {
 public:
  TweenSequence() = default;
  explicit TweenSequence(SequenceNode* node) : node_(node) {}
  [[nodiscard]] explicit operator bool() const { return node_ != nullptr; }
  [[nodiscard]] SequenceNode* node() const { return node_; }
  friend bool operator==(const TweenSequence& a, const TweenSequence& b) { return a.node_ == b.node_; }

  /// A free node of the current world's pool (initialised as a new head when `init`); empty when none is free.
  [[nodiscard]] static TweenSequence New(bool init = true);
  /// Cancels the tween or sequence `handle` held, takes a new sequence and stores its id in `handle`.
  static TweenSequence New(TweenID& handle);

  // ---- the node's fields (zero values on an empty handle) -----------------------------------------------------
  [[nodiscard]] TweenSequence previous() const;
  [[nodiscard]] TweenSequence current() const;
  [[nodiscard]] TweenDescr tween() const;
  [[nodiscard]] float totalDelay() const;
  [[nodiscard]] float timeScale() const;
  [[nodiscard]] int debugIter() const;
  [[nodiscard]] uint32_t counter() const;
  [[nodiscard]] bool isJoin() const;
  [[nodiscard]] bool toggle() const;
  [[nodiscard]] uint32_t _id() const;
  /// `_id` in the slot bits, the counter above them: the id stored in a TweenID.
  [[nodiscard]] uint32_t id() const;

  // ---- building (on the head; each returns the head unless said otherwise) ------------------------------------
  /// Moves the next item `delay` seconds later; returns the open node, not the head.
  TweenSequence append(float delay);
  /// Starts `tween` when the previous appended item ends.
  TweenSequence append(TweenDescr tween);
  /// A callback at the next item's start time (a zero-length delayed call on the hidden owner).
  TweenSequence append(ActionFn callback);
  /// The same with a callback receiving `obj`.
  TweenSequence append(PayloadFn callback, Payload obj);
  /// The same, the delayed call owned by `gameObject`.
  TweenSequence append(Object* gameObject, ActionFn callback);
  TweenSequence append(Object* gameObject, PayloadFn callback, Payload obj);
  /// A span of `delay` seconds that counts as an appended item (later joins start with it).
  TweenSequence appendSection(float delay);
  /// Starts `tween` together with the last appended item (at 0 when none was appended).
  TweenSequence join(TweenDescr tween);
  /// A callback when the last appended item starts.
  TweenSequence join(ActionFn callback);
  TweenSequence join(PayloadFn callback, Payload obj);
  TweenSequence join(Object* gameObject, ActionFn callback);
  TweenSequence join(Object* gameObject, PayloadFn callback, Payload obj);
  /// Gives `tween` the start time an append would, without moving the time line on.
  TweenSequence insert(TweenDescr tween);
  /// Multiplies every start time, duration (unless 0) and delay of the chain by `timeScale` (at most 500 nodes).
  TweenSequence setScale(float timeScale);
  /// Only opens a fresh node (nothing is reversed).
  TweenSequence reverse();
  /// The start time for the open node.
  [[nodiscard]] float addPreviousDelays() const;
  /// From `seq` back through `previous`: the totalDelay of the first node that is not a join, or 0.
  [[nodiscard]] static float GetJoinDelay(TweenSequence seq);
  /// The same node's totalDelay + its tween's duration, or 0.
  [[nodiscard]] static float GetJoinTotalDelay(TweenSequence seq);
  /// previous := none, tween := none, totalDelay := 0, isJoin := false.
  void reset() const;
  /// The initialisation of a new head.
  void init(uint32_t id, uint32_t global_counter) const;

 private:
  [[nodiscard]] SequenceNode* open() const { return node_ ? node_->current : nullptr; }
  void OpenFreshNode() const;
  TweenSequence AppendCall(Object* owner, ActionFn callback, float length, bool asJoin);
  TweenSequence AppendCall(Object* owner, PayloadFn callback, Payload obj, bool asJoin);

  SequenceNode* node_ = nullptr;
};

}  // namespace sm
