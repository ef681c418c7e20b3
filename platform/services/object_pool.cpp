/*
 * Keeps clones of a template in two lists and moves them between handed out and resting. Take
 * serves both Get overloads: it prefers a resting clone, then makes one, then takes back the
 * oldest if recycling is on, and places the clone before activating it. Release and ReleaseAll
 * deactivate clones and park them under the pool; delayed releases wait in a third list that
 * Update works through. Clones can be destroyed from outside at any time, so Take and Prewarm
 * first call Prune, and the counting methods skip dead entries.
 */
#include "platform/services/object_pool.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace sm {

void ObjectPool::Reflect(TypeBuilder<ObjectPool>& t) {
  t.Field<&ObjectPool::prefab>("prefab");
  t.Field<&ObjectPool::preload>("preload");
  t.Field<&ObjectPool::capacity>("capacity");
  t.Field<&ObjectPool::recycle>("recycle");
  t.Method<&ObjectPool::ReleaseAll>("ReleaseAll");
  t.Method<&ObjectPool::Prewarm>("Prewarm");
}

void ObjectPool::Awake() {
  // A negative capacity becomes 0, which means no limit.
  if (capacity < 0) capacity = 0;
  if (preload > 0) Prewarm(preload);
}

void ObjectPool::Prune() {
  auto dead = [](const Ref<Object>& r) { return !r || r->isDestroying(); };
  spawned_.erase(std::remove_if(spawned_.begin(), spawned_.end(), dead), spawned_.end());
  resting_.erase(std::remove_if(resting_.begin(), resting_.end(), dead), resting_.end());
}

int ObjectPool::spawnedCount() const {
  return int(std::count_if(spawned_.begin(), spawned_.end(), [](const Ref<Object>& r) { return r && !r->isDestroying(); }));
}

int ObjectPool::restingCount() const {
  return int(std::count_if(resting_.begin(), resting_.end(), [](const Ref<Object>& r) { return r && !r->isDestroying(); }));
}

void ObjectPool::GetSpawned(std::vector<Object*>& out) const {
  for (const Ref<Object>& r : spawned_)
    if (r && !r->isDestroying()) out.push_back(r.get());
}

bool ObjectPool::IsSpawned(const Object* o) const {
  return o && std::any_of(spawned_.begin(), spawned_.end(), [o](const Ref<Object>& r) { return r.get() == o; });
}

Object* ObjectPool::MakeClone(bool park) {
  Object* src = prefab.get();
  if (!src) {
    LogError("services", Str("ObjectPool on '", gameObject()->name, "' has no template (prefab)"));
    return nullptr;
  }
  Object* o = world().Instantiate(*src, transform());
  // A clone made for Take starts inactive like a resting one, so both are placed first and
  // activated afterwards.
  if (park) o->SetActive(false);
  return o;
}

void ObjectPool::Park(Object* o) {
  o->SetActive(false);
  o->transform()->SetParent(transform(), false);
}

void ObjectPool::Prewarm(int count) {
  Prune();
  const size_t before = resting_.size();
  // Capacity limits the total of both lists here: with a count of 16, a capacity of 10 and no
  // clones yet, the loop stops at 10.
  while (int(spawned_.size() + resting_.size()) < count && (capacity == 0 || int(spawned_.size() + resting_.size()) < capacity)) {
    Object* o = MakeClone(false);
    if (!o) break;
    resting_.push_back(o);
  }
  // Parked only once all are made: what their activation set up (their routines' frames, say) then exists for all
  // of them at once and is recycled for their later uses instead of being made in play.
  for (size_t i = before; i < resting_.size(); ++i)
    if (Object* o = resting_[i].get()) o->SetActive(false);
  // Room for every clone handed out or waiting at once.
  const size_t all = spawned_.size() + resting_.size();
  spawned_.reserve(all);
  resting_.reserve(all);
  delayed_.reserve(all);
}

Object* ObjectPool::Take(Transform* parent, const Vec3* position, const Quat* rotation) {
  Prune();
  Object* o = nullptr;
  if (!resting_.empty()) {
    // The clone parked last goes out first, and taking it from the back moves no other entry.
    o = resting_.back().get();
    resting_.pop_back();
  } else if (capacity == 0 || int(spawned_.size()) < capacity) {
    // No clone is resting at this point, so the size of spawned_ alone is the number compared with
    // the capacity.
    o = MakeClone();
    if (!o) return nullptr;
  } else if (recycle && !spawned_.empty()) {
    o = spawned_.front().get();
    spawned_.erase(spawned_.begin());
    // Deactivating the clone first means the activation at the end is a real change of state, as
    // it is for a resting clone.
    Park(o);
  } else {
    LogWarning("services", Str("ObjectPool on '", gameObject()->name, "' is at its capacity of ", capacity));
    return nullptr;
  }
  Transform* t = o->transform();
  // Placement the way Instantiate does it: local placement of the template under the parent, or the given pose.
  const Transform* src = prefab ? prefab->transform() : nullptr;
  // The clone still has the parent and placement of its last use or of the pool, so parent, pose
  // and scale are set again. If the template is gone, a resting clone is still handed out, without
  // the template's placement and scale.
  t->SetParent(parent, false);
  if (position) {
    t->SetPositionAndRotation(*position, rotation ? *rotation : math::IDENTITY);
  } else if (src) {
    t->SetLocalPosition(src->localPosition());
    t->SetLocalRotation(src->localRotation());
  }
  if (src) t->SetLocalScale(src->localScale());
  // Listed before activation, so code that runs when the clone wakes already finds it handed out
  // and can release it.
  spawned_.push_back(o);
  o->SetActive(true);
  return o;
}

Object* ObjectPool::Get(Transform* parent) { return Take(parent, nullptr, nullptr); }

Object* ObjectPool::Get(Vec3 position, Quat rotation, Transform* parent) { return Take(parent, &position, &rotation); }

void ObjectPool::Release(Object* clone) {
  if (!clone || clone->isDestroying()) return;
  auto it = std::find_if(spawned_.begin(), spawned_.end(), [clone](const Ref<Object>& r) { return r.get() == clone; });
  if (it == spawned_.end()) {
    // Releasing a clone that already rests is harmless and passes without a log line.
    bool resting = std::any_of(resting_.begin(), resting_.end(), [clone](const Ref<Object>& r) { return r.get() == clone; });
    if (!resting)
      LogWarning("services", Str("ObjectPool on '", gameObject()->name, "': '", clone->name, "' is not one of its clones"));
    return;
  }
  // Erased before Park, because deactivation can run code that changes the list and would
  // invalidate the iterator.
  spawned_.erase(it);
  Park(clone);
  resting_.push_back(clone);
}

void ObjectPool::Release(Object* clone, float delay) {
  // Written as a negation so that a NaN delay also releases at once.
  if (!(delay > 0)) {
    Release(clone);
    return;
  }
  if (clone) delayed_.push_back({clone, world().clock().time + delay});
}

void ObjectPool::ReleaseAll() {
  delayed_.clear();
  // A clone's OnDisable may destroy or release others: work from a copy and skip what has gone.
  std::vector<Ref<Object>> all;
  // The swap leaves spawned_ empty before the first clone is deactivated, so nothing called from
  // there can disturb this loop.
  all.swap(spawned_);
  for (const Ref<Object>& r : all) {
    Object* o = r.get();
    if (!o || o->isDestroying()) continue;
    Park(o);
    resting_.push_back(r);
  }
}

void ObjectPool::Update() {
  if (delayed_.empty()) return;
  double now = world().clock().time;
  // Released in place: a release may not add to the list, so indices stay valid.
  size_t keep = 0;
  // Entries not yet due slide down to `keep` in their old order. With a release asked for at time
  // 12 and a delay of 1.5, the entry stays until the clock reaches 13.5.
  for (size_t i = 0; i < delayed_.size(); ++i) {
    if (delayed_[i].at <= now + 1e-9) {
      if (Object* o = delayed_[i].clone.get()) Release(o);
    } else {
      delayed_[keep++] = delayed_[i];
    }
  }
  delayed_.resize(keep);
}

}  // namespace sm
