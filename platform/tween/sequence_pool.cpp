#include "platform/tween/sequence_pool.h"

#include "platform/tween/tween_engine.h"

namespace sm {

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

SequenceNode* SequencePool::Take(bool init, const TweenEngine& engine) {
  for (size_t i = 0; i < nodes_.size(); ++i) {
    SequenceNode& n = nodes_[i];
    if (n.toggle || engine.IsActive(n.tween.id())) continue;
    if (init) {
      n.init(firstId_ + uint32_t(i), counter_);
      if (++counter_ > COUNTER_WRAP) counter_ = 0;
    } else {
      n.reset();
    }
    return &n;
  }
  return nullptr;
}

SequenceNode* SequencePool::Find(uint32_t id) {
  uint32_t slot = id & ((1u << nodes_[0].slotBits) - 1);
  if (slot < firstId_ || slot - firstId_ >= nodes_.size()) return nullptr;
  SequenceNode& n = nodes_[slot - firstId_];
  return n.id() == id ? &n : nullptr;
}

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
