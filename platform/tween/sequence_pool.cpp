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

}  // namespace sm
