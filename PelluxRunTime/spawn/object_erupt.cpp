/*
 * Takes clones from an object pool, parents them under one group object and gives each a tween
 * toward the target. Both kinds of spawn get their clone through NewObject, which yields null
 * without a pool. Delayed calls are remembered by tween id, one for the eruption and a list for
 * the spreads, so that RemoveSpawnGroup can stop them before it clears the clones.
 */
#include "PelluxRunTime/spawn/object_erupt.h"

#include <algorithm>

#include "PelluxRunTime/effects/audio_node.h"
#include "PelluxRunTime/motion/approacher.h"
#include "PelluxRunTime/motion/game_util.h"
#include "PelluxRunTime/tween/tween_ext.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/services/object_pool.h"
#include "platform/tween/tween_engine.h"

namespace sm {

void ObjectErupt::Reflect(TypeBuilder<ObjectErupt>& t) {
  t.Field<&ObjectErupt::objectPool>("objectPool");
  t.Field<&ObjectErupt::target>("target");
  t.Field<&ObjectErupt::audioCom>("audioCom");
  t.Field<&ObjectErupt::spreadRadius>("spreadRadius");
  t.Method<&ObjectErupt::Spawn>("Spawn");
  t.Method<&ObjectErupt::SpwawnCircle>("SpwawnCircle");
  t.Method<&ObjectErupt::RemoveSpawnGroup>("RemoveSpawnGroup");
  t.Method<&ObjectErupt::EruptCount>("Erupt");
  t.Method<&ObjectErupt::SpreadCount>("Spread");
}

// With count 5 and delay 0.2, the start callback spawns one object and SetRepeat(4) four more, the
// last 0.8 s after the first.
void ObjectErupt::Erupt(int count, float delay) {
  TweenDescr d = TweenExt::After(this, delay, [this] { Spawn(); });
  TweenExt::setTweenId(d, eruptTween);
  // The start callback gives the first object at once; the repeats give the rest (a repeat count of 0 or 1 still
  // runs the call once, a negative one never ends).
  d.SetOnStart([this] { Spawn(); }).SetRepeat(count - 1);
}

void ObjectErupt::Spread(int _count, float /*_delay*/) {
  TweenEngine& e = TweenEngine::Of(world());
  // Ids of calls that have already run are dropped first, so the list does not grow from burst to
  // burst.
  spreadCalls_.erase(std::remove_if(spreadCalls_.begin(), spreadCalls_.end(), [&e](int id) { return !e.IsActive(id); }),
                     spreadCalls_.end());
  for (int i = 0; i < _count; ++i) {
    TweenDescr d = TweenExt::After(this, GameUtil::Random(Vec2(0, 0.5f)), [this] { SpwawnCircle(); });
    if (d.IsActive()) spreadCalls_.push_back(d.id());
  }
}

void ObjectErupt::Spawn() {
  PlaySpawnSFX();
  Object* clone = NewObject(transform()->position());
  if (!clone) return;
  Ref<Object> self(clone);
  // A clone sent back to the pool in mid-flight by RemoveSpawnGroup can return here with its
  // Approacher still on it, hence get-or-add. The completion holds a Ref because the clone may be
  // gone before it arrives.
  GameUtil::GetOrAddComponent<Approacher>(*clone)
      ->MoveTo(target.get(), 0.2f, 0.25f)
      .SetOnComplete([self] {
        if (Object* o = self.get()) o->world().Destroy(o);
      });
}

void ObjectErupt::RamdomPath() {
  Vec3 p0 = transform()->position();
  Vec3 c = p0 + GameUtil::RandomInCircleXZ(spreadRadius);
  // Using c for both inner control points pulls the arc strongly: halfway through, the curve is at
  // 3/4 of c plus 1/8 of each end. Without a target the end is the source itself, so the clone
  // flies out and comes back.
  _posList = {p0, c, c, target ? target->position() : p0};
}

void ObjectErupt::SpwawnCircle() {
  PlaySpawnSFX();
  // Has to run before _posList is read, since it refills the buffer for this clone; the previous
  // arc's points are overwritten.
  RamdomPath();
  Object* clone = NewObject(_posList[0]);
  if (!clone) return;
  Ref<Object> self(clone);
  Ref<ObjectPool> pool = objectPool;
  TweenDescr d = TweenExt::TweenPos(clone->transform(), std::span<const Vec3>(_posList),
                                    GameUtil::Random(Vec2(0.6f, 0.8f)));
  d.SetElapsed(0.15f).SetEase(EaseType::EaseInCubic).SetOnComplete([self, pool] {
    if (ObjectPool* p = pool.get(); p && self) p->Release(self.get());
  });
}

// Pending calls are cancelled first so that none spawns into the cleared state. The clones are
// listed before ReleaseAll, while the pool still counts them as handed out, because their tweens
// have to be cancelled by object. This also runs from OnDestroy, when pool or group may already be
// going away, hence the isDestroying checks.
void ObjectErupt::RemoveSpawnGroup() {
  eruptTween.Cancel();
  TweenEngine* e = world().FindSystem<TweenEngine>();  // none yet: nothing has been tweened
  if (e)
    for (int id : spreadCalls_) e->Cancel(id);
  spreadCalls_.clear();
  if (ObjectPool* pool = objectPool.get(); pool && !pool->isDestroying()) {
    scratch_.clear();
    pool->GetSpawned(scratch_);
    if (e)
      for (Object* o : scratch_) e->CancelAll(o);
    pool->ReleaseAll();
  }
  if (Object* g = spawnGroup.get()) {
    if (!g->isDestroying()) world().Destroy(g);
  }
  spawnGroup.reset();
}

Object* ObjectErupt::NewObject(Vec3 pos) {
  ObjectPool* pool = objectPool.get();
  if (!pool) {
    LogWarning("spawn", Str("ObjectErupt on '", gameObject()->name, "' has no object pool; nothing spawned"));
    return nullptr;
  }
  return pool->Get(pos, math::IDENTITY, GetParentGroup());
}

Transform* ObjectErupt::GetParentGroup() {
  // RemoveSpawnGroup resets the group, so the next spawn makes a new one. A group already being
  // destroyed is replaced too, or new clones would go down with it.
  if (!spawnGroup || spawnGroup->isDestroying()) spawnGroup = world().CreateObject("ObjectSpawnGroup");
  return spawnGroup->transform();
}

void ObjectErupt::PlaySpawnSFX() {
  if (AudioNode* a = audioCom.get()) a->Play();
}

}  // namespace sm
