// Spawn and Despawn: clones parked for reuse instead of freed, so that objects made on game events (balls, labels,
// splashes) cost no heap allocation once the pool holds them; Prefill fills it when a level loads.
#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace sm {
namespace {

void CollectPreOrder(Object* o, std::vector<Object*>& out) {
  out.push_back(o);
  for (Transform* t : o->transform()->children()) CollectPreOrder(t->gameObject(), out);
}

// The components a clone of `src` has, in order: those not being destroyed that can be made (and the transform).
template <class F>
void ForEachClonedComponent(const Object& src, F&& f) {
  for (const auto& sc : src.components())
    if (!sc->isDestroying() && (sc->GetType().create || sc.get() == src.transform())) f(*sc);
}

// Code-side listeners are not copied by cloning: a reused clone must not keep those of its earlier life.
void DropListeners(void* value, const ValueOps& ops) {
  switch (ops.kind) {
    case ValueKind::Event: static_cast<Event*>(value)->RemoveAllListeners(); break;
    case ValueKind::List:
      for (size_t i = 0, n = ops.size(value); i < n; ++i) DropListeners(ops.at(value, i), *ops.element);
      break;
    case ValueKind::Record:
      for (const FieldInfo& f : ops.fields()) DropListeners(f.ptr(value), *f.ops);
      break;
    default: break;
  }
}

}  // namespace

bool World::SameShape(const Object& original, const Object& clone) const {
  size_t k = 0;
  bool same = true;
  ForEachClonedComponent(original, [&](const Component& sc) {
    same = same && k < clone.components_.size() && &clone.components_[k]->GetType() == &sc.GetType();
    ++k;
  });
  if (!same || k != clone.components_.size()) return false;
  const auto& a = original.transform_->children_;
  const auto& b = clone.transform_->children_;
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!SameShape(*a[i]->gameObject(), *b[i]->gameObject())) return false;
  return true;
}

void World::ResetTree(const Object& src, Object& o, CloneMap& map) {
  o.name = src.name;
  o.tag = src.tag;
  o.layer_ = src.layer_;
  o.activeSelf_ = src.activeSelf_;
  const Transform* p = o.transform_->parent_;
  o.activeInHierarchy_ = o.activeSelf_ && (p ? p->gameObject()->activeInHierarchy_ : true);
  o.live_ = o.destroying_ = o.despawning_ = o.kept_ = false;
  map.Add(&src, &o);
  size_t k = 0;
  ForEachClonedComponent(src, [&](const Component& sc) {
    Component* c = o.components_[k++].get();
    c->enabled_ = sc.enabled_;
    c->awoken_ = c->started_ = c->startQueued_ = c->enabledCalled_ = c->destroying_ = false;
    for (const TypeInfo* t = &sc.GetType(); t; t = t->base)
      for (const FieldInfo& f : t->fields) {
        f.ops->assign(f.ptr(c), f.ptr(const_cast<Component*>(&sc)));
        DropListeners(f.ptr(c), *f.ops);
      }
    map.Add(&sc, c);
  });
  o.transform_->Touch();
  const auto& from = src.transform_->children_;
  const auto& to = o.transform_->children_;
  for (size_t i = 0; i < from.size(); ++i) ResetTree(*from[i]->gameObject(), *to[i]->gameObject(), map);
}

Object* World::SpawnImpl(const Object& original, Transform* parent, const std::pair<Vec3, Quat>* pose) {
  Object* clone = nullptr;
  if (buildingScene_ < 0 && (!parent || parent->gameObject()->live_)) {
    const Handle from = original.handle();
    for (size_t i = parked_.size(); i-- > 0 && !clone;) {
      if (parked_[i].original != from) continue;
      if (SameShape(original, *parked_[i].root)) {
        clone = parked_[i].root;
        parked_.erase(parked_.begin() + std::ptrdiff_t(i));
      } else {
        FreeParked(i);
      }
    }
  }
  if (!clone) {
    CountMiss(original);
    Object* o = InstantiateImpl(original, parent, pose);
    o->spawnedFrom_ = original.handle();
    return o;
  }
  poolMap_.Clear();
  ResetTree(original, *clone, poolMap_);
  RemapTree(*clone, poolMap_);
  Unpark(clone);
  if (parent) {
    clone->transform_->parent_ = parent;
    parent->children_.push_back(clone->transform_);
    clone->UpdateActiveInHierarchy(parent->gameObject()->activeInHierarchy_);
  }
  if (pose) clone->transform_->SetPositionAndRotation(pose->first, pose->second);
  clone->spawnedFrom_ = original.handle();
  Awaken(clone);
  return clone;
}

bool World::Poolable(const Object& o) const {
  const Entity* original = o.spawnedFrom_ ? HandleTable::Get(o.spawnedFrom_) : nullptr;
  return original && !static_cast<const Object*>(original)->destroying_;
}

void World::Despawn(Object* o) {
  if (!o || o->destroying_) return;
  const bool poolable = Poolable(*o);
  Destroy(o);
  o->despawning_ = poolable;
}

void World::ParkSpawnedDescendants(Object& o) {
  auto& children = o.transform_->children_;
  // Backwards: parking takes the child out of this list.
  for (size_t i = children.size(); i-- > 0;) {
    Object* c = children[i]->gameObject();
    if (Poolable(*c))
      Park(c);
    else
      ParkSpawnedDescendants(*c);
  }
}

void World::Park(Object* root) {
  if (Transform* p = root->transform_->parent_) {
    auto& s = p->children_;
    s.erase(std::find(s.begin(), s.end(), root->transform_));
    root->transform_->parent_ = nullptr;
  }
  poolScratch_.clear();
  CollectPreOrder(root, poolScratch_);
  for (Object* x : poolScratch_) {
    x->live_ = x->destroying_ = x->despawning_ = false;
    x->activeInHierarchy_ = false;
    // Holders of the ended clone must see it gone, exactly as after a destruction.
    x->RenewHandle();
    for (auto& c : x->components_) {
      c->RenewHandle();
      c->awoken_ = c->started_ = c->startQueued_ = c->enabledCalled_ = c->destroying_ = false;
    }
    parkedObjects_.push_back(std::move(objects_[x->slot_]));
  }
  objectsDirty_ = true;
  parked_.push_back({root->spawnedFrom_, root});
}

void World::Unpark(Object* root) {
  poolScratch_.clear();
  CollectPreOrder(root, poolScratch_);
  // Last in creation order, as a fresh clone would be: Find and FindObjectsOfType walk that order.
  for (Object* x : poolScratch_) {
    auto it = std::find_if(parkedObjects_.begin(), parkedObjects_.end(), [x](auto& p) { return p.get() == x; });
    x->slot_ = objects_.size();
    x->sceneIndex_ = activeScene_;
    objects_.push_back(std::move(*it));
    *it = std::move(parkedObjects_.back());
    parkedObjects_.pop_back();
  }
}

void World::FreeParked(size_t entry) {
  poolScratch_.clear();
  CollectPreOrder(parked_[entry].root, poolScratch_);
  parked_.erase(parked_.begin() + std::ptrdiff_t(entry));
  for (Object* x : poolScratch_)
    std::erase_if(parkedObjects_, [x](auto& p) { return p.get() == x; });
}

void World::PruneParked() {
  for (size_t i = parked_.size(); i-- > 0;)
    if (!HandleTable::Get(parked_[i].original)) FreeParked(i);
  std::erase_if(prefilled_, [](const Prefilled& p) { return !HandleTable::Get(p.original); });
}

int World::Prefill(const Object& original, int count) {
  if (count <= 0 || original.destroying_ || original.world_ != this) return 0;
  const Handle from = original.handle();
  int waiting = 0;
  for (const Parked& p : parked_)
    if (p.original == from) ++waiting;
  int made = 0;
  for (; waiting + made < count; ++made) {
    const size_t first = objects_.size();
    poolMap_.Clear();
    std::vector<Object*>* savedRoots = std::exchange(buildingRoots_, nullptr);
    Object* clone = CloneTree(original, nullptr, poolMap_);
    buildingRoots_ = savedRoots;
    RemapTree(*clone, poolMap_);
    clone->spawnedFrom_ = from;
    // CloneTree appended the tree's objects, and nothing else, to the object list: they are [first, end).
    for (size_t i = first; i < objects_.size(); ++i) {
      Object* x = objects_[i].get();
      x->activeInHierarchy_ = false;
      for (auto& c : x->components_) c->Preallocate();
    }
    for (size_t i = first; i < objects_.size(); ++i) parkedObjects_.push_back(std::move(objects_[i]));
    objects_.resize(first);
    parked_.push_back({from, clone});
  }
  auto it =
      std::find_if(prefilled_.begin(), prefilled_.end(), [from](const Prefilled& p) { return p.original == from; });
  if (it == prefilled_.end())
    prefilled_.push_back({from, count, false});
  else
    *it = {from, count, false};
  // Hooks may be walking the lists being reserved (a Start that prefills): inside a frame it waits for step 9.
  if (inFrame_)
    reserveParked_ = true;
  else
    ReserveForParked();
  return made;
}

void World::ReserveForParked() {
  reserveParked_ = false;
  // Room for every parked tree being live at once, on top of what lives now: spawning them all, and destroying
  // them, then grows no list of the world.
  size_t objects = parkedObjects_.size(), components = 0, update = 0, late = 0, fixed = 0;
  for (const auto& o : parkedObjects_)
    for (const auto& c : o->components_) {
      ++components;
      const uint32_t hooks = c->GetType().hooks;
      update += (hooks & HOOK_UPDATE) ? 1 : 0;
      late += (hooks & HOOK_LATE_UPDATE) ? 1 : 0;
      fixed += (hooks & HOOK_FIXED_UPDATE) ? 1 : 0;
    }
  auto grow = [](auto& v, size_t more) { v.reserve(v.size() + more); };
  grow(objects_, objects);
  grow(updateList_, update);
  grow(lateList_, late);
  grow(fixedList_, fixed);
  grow(startQueue_, components);
  grow(startScratch_, components);
  grow(awakenOrder_, objects);
  grow(destroyQueue_, objects);
  grow(objBatch_, objects);
  grow(destroyOrder_, objects);
  grow(poolScratch_, objects);
}

void World::CountMiss(const Object& original) {
  const Handle from = original.handle();
  for (Prefilled& p : prefilled_) {
    if (p.original != from) continue;
    ++poolMisses_;
    if (!p.warned) {
      p.warned = true;
      LogWarning("core", Str("pool: all ", p.count, " clones of '", original.name,
                             "' made ahead are in use; more are made as needed, and each allocates (prefill more)"));
    }
    return;
  }
}

}  // namespace sm
