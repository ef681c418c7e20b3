/*
 * Lays tweens out in time by computing a start delay for each and storing it on the tween. The
 * head's `current` points at the open node, which takes the next item; placing a tween fills that
 * node and opens a fresh one linked back through `previous`. Each fresh node inherits the running
 * totalDelay, from which append and join work out their start. Callbacks become delayed calls and
 * take the same path as tweens.
 */
#include "PelluxRunTime/tween/tween_sequence.h"

#include "platform/core/log.h"
#include "platform/tween/tween_engine.h"

namespace sm {
namespace {

constexpr int SCALE_NODE_LIMIT = 500;

// Read when a later item is placed, so give a tween its final duration before adding the next
// item; a later change does not shift items already placed.
float DurationOf(const SequenceNode* n) { return n->tween.id() >= 0 ? n->tween.duration() : 0.0f; }

const SequenceNode* FirstNonJoin(const SequenceNode* n) {
  // A chain of distinct nodes cannot be longer than the pool, so the step limit only ends a walk
  // whose links form a loop.
  for (int steps = 0; n && steps < SequencePool::NODES; n = n->previous, ++steps)
    if (!n->isJoin) return n;
  return nullptr;
}

}  // namespace

TweenSequence TweenSequence::New(bool init) {
  TweenEngine* e = TweenEngine::CurrentOrCreate();
  return TweenSequence(e ? e->NewSequence(init) : nullptr);
}

TweenSequence TweenSequence::New(TweenID& handle) {
  // Cancels first, while `handle` still holds the old id. If no node is free, the handle keeps
  // that cancelled id.
  handle.Cancel();
  TweenSequence seq = New(true);
  if (seq) handle.ID = int(seq.id());
  return seq;
}

// ---- fields ---------------------------------------------------------------------------------------------------

TweenSequence TweenSequence::previous() const { return TweenSequence(node_ ? node_->previous : nullptr); }
TweenSequence TweenSequence::current() const { return TweenSequence(node_ ? node_->current : nullptr); }
TweenDescr TweenSequence::tween() const { return node_ ? node_->tween : TweenDescr(); }
float TweenSequence::totalDelay() const { return node_ ? node_->totalDelay : 0.0f; }
// An empty handle answers 1, the factor that changes nothing, not 0.
float TweenSequence::timeScale() const { return node_ ? node_->timeScale : 1.0f; }
int TweenSequence::debugIter() const { return node_ ? node_->debugIter : 0; }
uint32_t TweenSequence::counter() const { return node_ ? node_->counter : 0; }
bool TweenSequence::isJoin() const { return node_ && node_->isJoin; }
bool TweenSequence::toggle() const { return node_ && node_->toggle; }
uint32_t TweenSequence::_id() const { return node_ ? node_->_id : 0; }
uint32_t TweenSequence::id() const { return node_ ? node_->id() : 0; }

void TweenSequence::reset() const {
  if (node_) node_->reset();
}

void TweenSequence::init(uint32_t id, uint32_t global_counter) const {
  if (node_) node_->init(id, global_counter);
}

// ---- building -------------------------------------------------------------------------------------------------

void TweenSequence::OpenFreshNode() const {
  SequenceNode* old = open();
  TweenEngine* e = TweenEngine::Current();
  if (!old || !e) return;
  SequenceNode* n = e->ExtendSequence(*old);  // toggles the open node meanwhile
  if (!n) {
    LogError("tween", Str("all ", SequencePool::NODES, " sequence nodes are in use: the sequence cannot grow; the "
                          "next item replaces the open node's"));
    return;
  }
  n->previous = old;
  n->totalDelay = old->totalDelay;
  n->debugIter = old->debugIter + 1;
  // Only this handle's node is moved on to the fresh one, which is why building has to go through
  // the head.
  node_->current = n;
}

float TweenSequence::addPreviousDelays() const {
  const SequenceNode* o = open();
  if (!o) return 0.0f;
  const SequenceNode* p = o->previous;
  // A joined predecessor adds nothing, because join already stored the end of the appended item in
  // the total this node inherited.
  if (p && p->tween.id() >= 0 && !p->isJoin) return o->totalDelay + DurationOf(p);
  return o->totalDelay;
}

float TweenSequence::GetJoinDelay(TweenSequence seq) {
  const SequenceNode* n = FirstNonJoin(seq.node_);
  return n ? n->totalDelay : 0.0f;
}

float TweenSequence::GetJoinTotalDelay(TweenSequence seq) {
  const SequenceNode* n = FirstNonJoin(seq.node_);
  return n ? n->totalDelay + DurationOf(n) : 0.0f;
}

TweenSequence TweenSequence::append(float delay) {
  SequenceNode* o = open();
  if (!o) return *this;
  // The gap adds to the previous item's duration: after a 1-second first item, append(0.5) makes
  // the next append start at 1.5.
  o->totalDelay += delay;
  return TweenSequence(o);
}

TweenSequence TweenSequence::append(TweenDescr tween) {
  SequenceNode* o = open();
  if (!o) return *this;
  o->tween = tween;
  // Call addPreviousDelays once per node: it builds on the totalDelay stored here, so a second
  // call would add the previous duration again.
  o->totalDelay = addPreviousDelays();
  tween.SetDelay(o->totalDelay);
  OpenFreshNode();
  return *this;
}

TweenSequence TweenSequence::join(TweenDescr tween) {
  SequenceNode* o = open();
  if (!o) return *this;
  o->tween = tween;
  // Must be set before the two lookups below, which start at this node and would otherwise stop at
  // it. The tween gets the start of the last appended item, while totalDelay gets that item's end.
  // With A appended for 1 second and B joined for 3, B starts at 0 and an append after it starts
  // at 1, not 3.
  o->isJoin = true;
  o->totalDelay = GetJoinTotalDelay(TweenSequence(o));
  tween.SetDelay(GetJoinDelay(TweenSequence(o)));
  OpenFreshNode();
  return *this;
}

TweenSequence TweenSequence::insert(TweenDescr tween) {
  SequenceNode* o = open();
  if (!o) return *this;
  o->tween = tween;
  tween.SetDelay(addPreviousDelays());
  OpenFreshNode();
  return *this;
}

TweenSequence TweenSequence::setScale(float timeScale) {
  if (!node_) return *this;
  SequenceNode* n = open();
  for (int i = 0; n && i < SCALE_NODE_LIMIT; n = n->previous, ++i) {
    node_->timeScale = timeScale;
    n->totalDelay *= timeScale;
    if (n->tween.IsActive()) {
      float d = n->tween.duration();
      // With scale 0.5, a tween of 2 seconds delayed by 1 becomes 1 second delayed by 0.5. A
      // zero-length callback has only its delay scaled.
      if (d != 0) n->tween.SetDuration(d * timeScale);
      n->tween.SetDelay(n->tween.delay() * timeScale);
    }
  }
  OpenFreshNode();
  return *this;
}

TweenSequence TweenSequence::reverse() {
  OpenFreshNode();
  return *this;
}

TweenSequence TweenSequence::AppendCall(Object* owner, ActionFn callback, float length, bool asJoin) {
  TweenEngine* e = TweenEngine::Current();
  // Checked before the delayed call is made; otherwise an empty sequence would leave a call that
  // still fires, outside any sequence.
  if (!node_ || !e) return *this;
  TweenDescr d = e->DelayedCall(owner, length, std::move(callback));
  return asJoin ? join(d) : append(d);
}

TweenSequence TweenSequence::AppendCall(Object* owner, PayloadFn callback, Payload obj, bool asJoin) {
  TweenEngine* e = TweenEngine::Current();
  if (!node_ || !e) return *this;
  TweenDescr d = e->DelayedCall(owner, 0.0f, std::move(callback)).SetOnCompleteParameter(std::move(obj));
  return asJoin ? join(d) : append(d);
}

TweenSequence TweenSequence::append(ActionFn cb) { return AppendCall(nullptr, std::move(cb), 0.0f, false); }
TweenSequence TweenSequence::append(PayloadFn cb, Payload obj) {
  return AppendCall(nullptr, std::move(cb), std::move(obj), false);
}
TweenSequence TweenSequence::append(Object* go, ActionFn cb) { return AppendCall(go, std::move(cb), 0.0f, false); }
TweenSequence TweenSequence::append(Object* go, PayloadFn cb, Payload obj) {
  return AppendCall(go, std::move(cb), std::move(obj), false);
}
// The empty callback gives the span a tween with a duration, so joins can line up with it;
// append(float) only shifts the open node's total.
TweenSequence TweenSequence::appendSection(float delay) {
  return AppendCall(nullptr, ActionFn([] {}), delay, false);
}
TweenSequence TweenSequence::join(ActionFn cb) { return AppendCall(nullptr, std::move(cb), 0.0f, true); }
TweenSequence TweenSequence::join(PayloadFn cb, Payload obj) {
  return AppendCall(nullptr, std::move(cb), std::move(obj), true);
}
TweenSequence TweenSequence::join(Object* go, ActionFn cb) { return AppendCall(go, std::move(cb), 0.0f, true); }
TweenSequence TweenSequence::join(Object* go, PayloadFn cb, Payload obj) {
  return AppendCall(go, std::move(cb), std::move(obj), true);
}

}  // namespace sm

#include "PelluxRunTime/tween/tween_ext.h"

namespace sm {

TweenSequence TweenExt::TweenJump(Transform* tf, Vec3 targetPos, float height, float time) {
  if (!tf) return {};
  TweenSequence seq = TweenSequence::New();
  // Leaves before any tween is started, so without a free node the object does not move at all.
  if (!seq) return seq;
  float startY = tf->position().y;
  seq.append(TweenPosX(tf, targetPos.x, time));
  seq.join(TweenPosZ(tf, targetPos.z, time));
  // Up `height` in the first half with ease-out-sine; the ping-pong's mirrored pass brings it back down.
  seq.join(TweenPosY(tf, startY + height, time * 0.5f).SetLoopPingPong(1).SetEase(EaseType::EaseOutSine));
  return seq;
}

}  // namespace sm
