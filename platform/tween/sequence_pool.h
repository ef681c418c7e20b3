#pragma once
/// The pool of tween-sequence nodes (400, made when the engine starts). A sequence is a chain of nodes linked back
/// through `previous`; the tween layer's TweenSequence builds it. The pool hands nodes out and takes them back.
///
/// Every node knows the sequence it belongs to (`owner`), and the pool takes back a sequence's nodes only all
/// together: once none of its tweens is active any more (it has ended), or when its id is cancelled. Until then
/// every node of it stays busy, its open node and the nodes of tweens that already finished included, so that a
/// later sequence can never take a node out of a chain that still plays: cancelling a sequence's id then reaches
/// exactly its own tweens. A node that is being extended (`toggle`) keeps its sequence busy too.
///
/// A sequence that was taken but never given a tween has nothing that could end it: it stays busy (so two
/// sequences taken in a row are two sequences) until the pool runs out of free nodes, when the oldest such empty
/// sequence is taken back first.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/tween/tween_descr.h"

namespace sm {

class TweenEngine;

struct SequenceNode {
  SequenceNode* previous = nullptr;  // the node filled before this one; none for the head
  SequenceNode* current = nullptr;   // on the head: the open node the next item goes into
  TweenDescr tween;                  // the item placed in this node
  float totalDelay = 0;              // seconds: start time of this node's item on the time line
  float timeScale = 1;               // the last factor given to setScale
  int debugIter = 0;                 // position in the chain
  uint32_t counter = 0;              // the global sequence counter at allocation
  bool isJoin = false;               // placed by join
  bool toggle = false;               // set while the successor is being taken, so the pool skips this node
  uint32_t _id = 0;                  // pool slot + number of tween slots

  /// The id handed to TweenID: `_id` in the slot bits, the counter in the generation bits above them.
  [[nodiscard]] uint32_t id() const { return _id | ((counter & genMask) << slotBits); }
  /// previous := none, tween := none, totalDelay := 0, isJoin := false.
  void reset();
  /// The full initialisation of a new sequence head.
  void init(uint32_t id, uint32_t globalCounter);

  uint32_t slotBits = 16;      // set by the pool from the engine's id layout
  uint32_t genMask = 0x7FFF;
  int owner = -1;              // pool index of the head of the sequence this node belongs to; -1 while free
  uint64_t takenAt = 0;        // the pool's running count of takes when this node was taken
};

class SequencePool {
 public:
  static constexpr int NODES = 400;
  /// The global counter returns to 0 once it exceeds this value.
  static constexpr uint32_t COUNTER_WRAP = 0x8000;

  SequencePool(uint32_t firstId, uint32_t slotBits, uint32_t genMask);
  /// The first free node in slot order, as the head of a new sequence (initialised when `init`); nullptr when
  /// none is free (see the file comment).
  SequenceNode* Take(bool init, const TweenEngine& engine);
  /// A fresh, initialised node for the sequence that `open` belongs to (marked `toggle` meanwhile, so the pool
  /// cannot hand out `open` itself); nullptr when none is free.
  SequenceNode* Extend(SequenceNode& open, const TweenEngine& engine);
  /// The node whose id is exactly `id`, or nullptr.
  [[nodiscard]] SequenceNode* Find(uint32_t id);
  /// Calls `f(node)` for every node of the sequence that `n` belongs to (nothing when `n` is free).
  template <class F>
  void ForEachMember(const SequenceNode& n, F&& f) {
    if (n.owner < 0) return;
    const int owner = n.owner;
    for (SequenceNode& m : nodes_)
      if (m.owner == owner) f(m);
  }
  /// Takes back every node of the sequence that `n` belongs to.
  void Release(const SequenceNode& n);
  [[nodiscard]] uint32_t globalCounter() const { return counter_; }
  /// Checks the pool: every node at its id, its id layout and chain links inside the pool and without a cycle, the
  /// counter in range. The first broken invariant found, or empty.
  [[nodiscard]] std::string Validate() const;

 private:
  /// Takes back the sequences that have ended; with `empty` also the oldest one that never got a tween.
  void Reclaim(const TweenEngine& engine, bool empty);
  SequenceNode* FirstFree();
  SequenceNode* Hand(SequenceNode& n, bool init, int owner);

  std::vector<SequenceNode> nodes_;  // never resized: nodes keep their addresses
  uint32_t firstId_;
  uint32_t counter_ = 0;
  uint64_t takes_ = 0;
};

}  // namespace sm
