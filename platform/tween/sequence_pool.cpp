/*
 * Hands out nodes of a fixed array to tween sequences. A node's owner is the index of the node its
 * sequence started from, and a negative owner means the node is free. Take starts a sequence and
 * Extend adds a node to an open one; both first reclaim ended sequences, and give up an empty one
 * only when no node is free.
 */
#include "platform/tween/sequence_pool.h"

#include <bitset>

#include "platform/tween/tween_engine.h"

namespace sm {

// Unlike init, keeps the node's id, counter and current link.
void SequenceNode::reset() {
  previous = nullptr;
  tween = TweenDescr{};
  totalDelay = 0;
  isJoin = false;
}

void SequenceNode::init(uint32_t newId, uint32_t globalCounter) {
  current = this;
  tween = TweenDescr{};
  totalDelay = 0;
  isJoin = false;
  _id = newId;
  counter = globalCounter;
  previous = nullptr;
}

SequencePool::SequencePool(uint32_t firstId, uint32_t slotBits, uint32_t genMask)
    : nodes_(size_t(NODES)), firstId_(firstId) {
  for (size_t i = 0; i < nodes_.size(); ++i) {
    nodes_[i]._id = firstId + uint32_t(i);
    nodes_[i].slotBits = slotBits;
    nodes_[i].genMask = genMask;
  }
}

// Works on whole sequences in two passes, because one live node anywhere in the array keeps all
// nodes of its owner. A sequence without any tween may still be under construction, so it goes
// only when `empty` is set, and then just the one taken longest ago.
void SequencePool::Reclaim(const TweenEngine& engine, bool empty) {
  std::bitset<NODES> live, filled;
  for (const SequenceNode& n : nodes_) {
    if (n.owner < 0) continue;
    if (n.toggle || engine.IsActive(n.tween.id())) live.set(size_t(n.owner));
    if (n.tween.id() >= 0) filled.set(size_t(n.owner));
  }
  int oldestEmpty = -1;
  for (SequenceNode& n : nodes_) {
    if (n.owner < 0 || live.test(size_t(n.owner))) continue;
    if (filled.test(size_t(n.owner)))
      n.owner = -1;  // every tween it had is over: the sequence has ended
    else if (empty && (oldestEmpty < 0 || nodes_[size_t(n.owner)].takenAt < nodes_[size_t(oldestEmpty)].takenAt))
      oldestEmpty = n.owner;
  }
  if (oldestEmpty >= 0) Release(nodes_[size_t(oldestEmpty)]);
}

SequenceNode* SequencePool::FirstFree() {
  for (SequenceNode& n : nodes_)
    if (n.owner < 0 && !n.toggle) return &n;
  return nullptr;
}

SequenceNode* SequencePool::Hand(SequenceNode& n, bool init, int owner) {
  if (init) {
    n.init(firstId_ + uint32_t(&n - nodes_.data()), counter_);
    // The counter runs from 0 to COUNTER_WRAP inclusive before starting over, the range Validate
    // accepts.
    if (++counter_ > COUNTER_WRAP) counter_ = 0;
  } else {
    n.reset();
  }
  n.owner = owner;
  n.takenAt = ++takes_;
  return &n;
}

SequenceNode* SequencePool::Take(bool init, const TweenEngine& engine) {
  Reclaim(engine, false);
  SequenceNode* n = FirstFree();
  if (!n) {
    Reclaim(engine, true);
    n = FirstFree();
  }
  // The node's own index as owner makes it the start of a new sequence.
  return n ? Hand(*n, init, int(n - nodes_.data())) : nullptr;
}

SequenceNode* SequencePool::Extend(SequenceNode& open, const TweenEngine& engine) {
  // A sequence cancelled (or ended) while it is still being built carries on from its open node.
  if (open.owner < 0) open.owner = int(&open - nodes_.data());
  // The toggle makes Reclaim count the open sequence as live, even if its tweens are over or it
  // has none yet. It must stay set through both reclaims.
  open.toggle = true;
  Reclaim(engine, false);
  SequenceNode* n = FirstFree();
  if (!n) {
    Reclaim(engine, true);
    n = FirstFree();
  }
  open.toggle = false;
  return n ? Hand(*n, true, open.owner) : nullptr;
}

void SequencePool::Release(const SequenceNode& n) {
  // Copied first, because the loop also clears the owner of `n` itself.
  const int owner = n.owner;
  if (owner < 0) return;
  for (SequenceNode& m : nodes_)
    if (m.owner == owner) m.owner = -1;
}

SequenceNode* SequencePool::Find(uint32_t id) {
  // The low slotBits of an id hold firstId_ plus the node index: with firstId_ 100, slot 105 is
  // node 5. The full comparison below rejects ids that match only in those bits.
  uint32_t slot = id & ((1u << nodes_[0].slotBits) - 1);
  if (slot < firstId_ || slot - firstId_ >= nodes_.size()) return nullptr;
  SequenceNode& n = nodes_[slot - firstId_];
  return n.id() == id ? &n : nullptr;
}

// Returns a description of the first broken rule, or an empty string if all checks pass.
std::string SequencePool::Validate() const {
  if (nodes_.size() != size_t(NODES)) return "tween: the sequence pool changed size";
  if (counter_ > COUNTER_WRAP) return "tween: the sequence counter is past its wrap";
  const SequenceNode* first = nodes_.data();
  const SequenceNode* end = first + nodes_.size();
  for (size_t i = 0; i < nodes_.size(); ++i) {
    const SequenceNode& n = nodes_[i];
    const std::string at = "tween: sequence node " + std::to_string(i);
    if (n._id != firstId_ + uint32_t(i)) return at + " has another node's id";
    if (n.slotBits != nodes_[0].slotBits || n.genMask != nodes_[0].genMask) return at + " has another id layout";
    for (const SequenceNode* link : {n.previous, n.current})
      if (link && (link < first || link >= end)) return at + " links outside the pool";
    // A chain runs back through `previous` to its head; more steps than nodes means a cycle.
    size_t steps = 0;
    for (const SequenceNode* p = n.previous; p; p = p->previous)
      if (++steps > nodes_.size()) return at + " is on a cycle of previous links";
  }
  return {};
}

}  // namespace sm
