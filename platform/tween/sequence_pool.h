#pragma once
/// The pool of tween-sequence nodes (400, made when the engine starts). A sequence is a chain of nodes linked back
/// through `previous`; the tween layer's TweenSequence builds it. The pool only hands nodes out and takes them back:
/// a node is free when it holds no tween (or its tween is no longer active) and its `toggle` is clear.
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
};

class SequencePool {
 public:
  static constexpr int NODES = 400;
  /// The global counter returns to 0 once it exceeds this value.
  static constexpr uint32_t COUNTER_WRAP = 0x8000;

  SequencePool(uint32_t firstId, uint32_t slotBits, uint32_t genMask);
  /// The first free node in slot order (see the file comment), initialised when `init`; nullptr when none is free.
  SequenceNode* Take(bool init, const TweenEngine& engine);
  /// The node whose id is exactly `id`, or nullptr.
  [[nodiscard]] SequenceNode* Find(uint32_t id);
  [[nodiscard]] uint32_t globalCounter() const { return counter_; }
  /// Checks the pool: every node at its id, its id layout and chain links inside the pool and without a cycle, the
  /// counter in range. The first broken invariant found, or empty.
  [[nodiscard]] std::string Validate() const;

 private:
  std::vector<SequenceNode> nodes_;  // never resized: nodes keep their addresses
  uint32_t firstId_;
  uint32_t counter_ = 0;
};

}  // namespace sm
