#include "platform/core/world.h"

#include <algorithm>

#include "platform/core/assert.h"
#include "platform/core/log.h"
#include "platform/core/random.h"

namespace sm {

World::World(WorldSettings settings) : settings_(std::move(settings)) {
  olderLive_ = lastLive_;
  (lastLive_ ? lastLive_->newerLive_ : firstLive_) = this;
  lastLive_ = this;
  current_ = this;
  clock_.fixedDeltaTime = settings_.fixedDeltaTime > 0 ? settings_.fixedDeltaTime : 0.02f;
  clock_.maxFixedStepsPerFrame = std::max(1, settings_.maxFixedStepsPerFrame);
  if (settings_.seed) Random::Seed(*settings_.seed);
  // The routine lists swap every frame; both get the room of a busy scene up front (Prefill sizes the rest).
  routines_.reserve(256);
  routineScratch_.reserve(256);
  if (settings_.inMemorySettings) {
    stored_ = std::make_unique<StoredSettings>(std::filesystem::path{});
  } else {
    dataDir_ = settings_.dataDir.empty() ? StoredSettings::DefaultDataDir() : settings_.dataDir;
    stored_ = std::make_unique<StoredSettings>(dataDir_);
  }
}

bool World::IsLive(const World* w) {
  for (const World* l = firstLive_; l; l = l->newerLive_)
    if (l == w) return true;
  return false;
}

World::~World() {
  World* before = current_;
  // Objects go first, through the normal path (OnDisable, OnDestroy), so components can unregister from systems.
  current_ = this;
  pendingScene_ = -1;
  // Parked trees had their last hooks when they were despawned.
  parked_.clear();
  parkedObjects_.clear();
  for (auto& o : objects_)
    if (!o->transform_->parent_) Destroy(o.get());
  ApplyDestruction();
  parked_.clear();  // in case a teardown hook spawned and ended something
  parkedObjects_.clear();
  for (auto& r : routines_)
    if (r.handle) r.handle.destroy();
  routines_.clear();
  systems_.clear();
  newSystems_.clear();
  systemTable_.clear();
  (olderLive_ ? olderLive_->newerLive_ : firstLive_) = newerLive_;
  (newerLive_ ? newerLive_->olderLive_ : lastLive_) = olderLive_;
  // Teardown hooks may have destroyed other worlds too: fall back only on one that is still in the list.
  current_ = before != this && IsLive(before) ? before : lastLive_;
}

void World::AddSystem(std::unique_ptr<WorldSystem> s) {
  s->world = this;
  if (systemsBusy_ > 0) {
    // Created from inside a phase (say, a hook's first haptic tap): joins when that walk is over.
    newSystems_.push_back(std::move(s));
    return;
  }
  auto pos = std::upper_bound(systems_.begin(), systems_.end(), s->order,
                              [](int order, const std::unique_ptr<WorldSystem>& x) { return order < x->order; });
  systems_.insert(pos, std::move(s));
}

template <class F>
void World::ForEachSystem(F&& f) {
  if (systemsBusy_ == 0)
    for (auto& s : std::exchange(newSystems_, {})) AddSystem(std::move(s));
  ++systemsBusy_;
  for (size_t i = 0; i < systems_.size(); ++i) f(*systems_[i]);
  --systemsBusy_;
}

// ---- objects ------------------------------------------------------------------------------------------------------

Object* World::NewObject(std::string name, Transform* parent, bool live) {
  auto o = std::unique_ptr<Object>(new Object(*this, std::move(name)));
  Object* raw = o.get();
  raw->slot_ = objects_.size();
  raw->sceneIndex_ = buildingScene_ >= 0 ? buildingScene_ : activeScene_;
  objects_.push_back(std::move(o));
  if (parent) {
    raw->transform_->parent_ = parent;
    parent->children_.push_back(raw->transform_);
    raw->activeInHierarchy_ = parent->gameObject()->activeInHierarchy_;
    if (!parent->gameObject()->live_) live = false;
  }
  raw->live_ = false;
  if (live) {
    raw->live_ = true;
    Track(raw->transform_);
  } else if (buildingRoots_ && !parent) {
    buildingRoots_->push_back(raw);
  }
  return raw;
}

Object* World::CreateObject(std::string name, Transform* parent) {
  return NewObject(std::move(name), parent, buildingScene_ < 0);
}

Object* World::CreateTemplate(std::string name, Transform* parent) {
  // A template made while a scene is being built (content loads templates on demand) is not part of that scene:
  // keep it off the list of roots the build awakens or discards.
  std::vector<Object*>* savedRoots = std::exchange(buildingRoots_, nullptr);
  Object* o = NewObject(std::move(name), parent, false);
  buildingRoots_ = savedRoots;
  o->kept_ = true;
  o->sceneIndex_ = -1;
  return o;
}

void World::Track(Component* c) {
  uint32_t hooks = c->GetType().hooks;
  if (hooks & HOOK_UPDATE) updateList_.push_back(c);
  if (hooks & HOOK_LATE_UPDATE) lateList_.push_back(c);
  if (hooks & HOOK_FIXED_UPDATE) fixedList_.push_back(c);
}

void World::AwakeComponent(Component* c) {
  if (c->awoken_) return;
  c->awoken_ = true;
  c->Awake();
}

void World::ActivateComponent(Component* c) {
  if (c->enabledCalled_ || c->destroying_ || !c->object_->live_) return;
  c->enabledCalled_ = true;
  c->OnEnable();
  if (!c->started_ && !c->startQueued_) {
    c->startQueued_ = true;
    startQueue_.push_back(c);
  }
}

void World::DeactivateComponent(Component* c) {
  if (!c->enabledCalled_) return;
  c->enabledCalled_ = false;
  c->OnDisable();
}

static void AppendPreOrder(Object* o, std::vector<Object*>& out) {
  out.push_back(o);
  for (Transform* t : o->transform()->children()) AppendPreOrder(t->gameObject(), out);
}

void World::Awaken(Object* root) {
  // Pre-order: a parent's components wake before its children's, in component order; then the subtree is enabled.
  // Hooks may awaken other trees: those append past `end` and cut the list back to it, so indexes stay valid.
  const size_t begin = awakenOrder_.size();
  AppendPreOrder(root, awakenOrder_);
  const size_t end = awakenOrder_.size();
  for (size_t k = begin; k < end; ++k) {
    Object* o = awakenOrder_[k];
    o->live_ = true;
    o->kept_ = false;
    for (auto& c : o->components_) Track(c.get());
  }
  for (size_t k = begin; k < end; ++k) {
    Object* o = awakenOrder_[k];
    if (!o->activeInHierarchy_ || o->destroying_) continue;
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->destroying_) continue;
      AwakeComponent(c);
      if (c->enabled_) ActivateComponent(c);
    }
  }
  awakenOrder_.resize(begin);
}

Object* World::CloneTree(const Object& src, Transform* parent, CloneMap& map) {
  Object* o = NewObject(src.name, parent, false);
  o->tag = src.tag;
  o->layer_ = src.layer_;
  o->activeSelf_ = src.activeSelf_;
  o->activeInHierarchy_ = src.activeSelf_ && (parent ? parent->gameObject()->activeInHierarchy_ : true);
  map.Add(&src, o);
  for (auto& sc : src.components_) {
    if (sc->destroying_) continue;
    const TypeInfo& type = sc->GetType();
    Component* c = (&type == &Transform::StaticType()) ? o->transform_ : nullptr;
    if (!c) {
      if (!type.create) continue;
      auto made = type.create();
      c = made.get();
      c->object_ = o;
      o->components_.push_back(std::move(made));
    }
    c->enabled_ = sc->enabled_;
    type.ForEachField([&](const FieldInfo& f) { f.ops->assign(f.ptr(c), f.ptr(sc.get())); });
    map.Add(sc.get(), c);
  }
  for (Transform* child : src.transform_->children_) CloneTree(*child->gameObject(), o->transform_, map);
  return o;
}

void World::RemapTree(Object& clone, const CloneMap& map) {
  for (auto& c : clone.components_)
    c->GetType().ForEachField([&](const FieldInfo& f) { RemapValue(f.ptr(c.get()), *f.ops, map); });
  for (Transform* child : clone.transform_->children_) RemapTree(*child->gameObject(), map);
}

Object* World::Instantiate(const Object& original, Transform* parent) {
  return InstantiateImpl(original, parent, nullptr);
}

Object* World::Instantiate(const Object& original, Vec3 position, Quat rotation, Transform* parent) {
  std::pair<Vec3, Quat> pose{position, rotation};
  return InstantiateImpl(original, parent, &pose);
}

Object* World::InstantiateImpl(const Object& original, Transform* parent, const std::pair<Vec3, Quat>* pose) {
  CloneMap map;
  // Built detached and inert, so that nothing sees the clone before its references are remapped.
  std::vector<Object*>* savedRoots = std::exchange(buildingRoots_, nullptr);
  Object* clone = CloneTree(original, nullptr, map);
  buildingRoots_ = savedRoots;
  RemapTree(*clone, map);
  if (parent) {
    clone->transform_->parent_ = parent;
    parent->children_.push_back(clone->transform_);
    clone->UpdateActiveInHierarchy(parent->gameObject()->activeInHierarchy_);
  }
  if (pose) clone->transform_->SetPositionAndRotation(pose->first, pose->second);
  bool live = buildingScene_ < 0 && (!parent || parent->gameObject()->live_);
  if (live)
    Awaken(clone);
  else if (buildingRoots_ && !parent)
    buildingRoots_->push_back(clone);
  return clone;
}

Component* World::CloneCounterpart(const Component& original, Object& clone) {
  // The clone's components are made in the original's order, skipping only those being destroyed.
  const auto& src = original.gameObject()->components_;
  size_t index = 0;
  for (const auto& c : src) {
    if (c.get() == &original) return index < clone.components_.size() ? clone.components_[index].get() : nullptr;
    if (!c->destroying_ && (c->GetType().create || c.get() == original.gameObject()->transform_)) ++index;
  }
  return nullptr;
}

void World::MarkDestroying(Object* o) {
  if (o->destroying_) return;
  o->destroying_ = true;
  for (auto& c : o->components_) {
    c->destroying_ = true;
    StopRoutines(c.get());
  }
  for (Transform* t : o->transform_->children_) MarkDestroying(t->gameObject());
}

void World::Destroy(Object* o) {
  if (!o) return;
  if (o->destroying_) {
    o->despawning_ = false;  // a Destroy after a Despawn frees the object
    return;
  }
  // Its routines stop now; hooks run and memory is freed at step 9.
  MarkDestroying(o);
  destroyQueue_.push_back(o);
}

void World::Destroy(Component* c) {
  if (!c || c->destroying_) return;
  if (c == c->object_->transform_) {
    Destroy(c->object_);
    return;
  }
  c->destroying_ = true;
  StopRoutines(c);
  componentDestroyQueue_.push_back(c);
}

void World::FreeObject(Object* o) {
  // Children first, then this object; hooks already ran.
  while (!o->transform_->children_.empty()) FreeObject(o->transform_->children_.back()->gameObject());
  if (Transform* p = o->transform_->parent_) {
    auto& s = p->children_;
    s.erase(std::find(s.begin(), s.end(), o->transform_));
    o->transform_->parent_ = nullptr;
  }
  size_t slot = o->slot_;
  SM_ASSERT(slot < objects_.size() && objects_[slot].get() == o, "an object's slot does not hold it");
  // Freed now; the hole is closed by CompactObjects, once per batch, so that unloading n objects stays O(n).
  objects_[slot].reset();
  objectsDirty_ = true;
  listsDirty_ = true;
}

void World::CompactObjects() {
  if (!objectsDirty_) return;
  objectsDirty_ = false;
  // Stable: creation order is what Find and FindObjectsOfType walk.
  objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
  for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->slot_ = i;
}

static void CollectPostOrder(Object* o, std::vector<Object*>& out) {
  for (Transform* t : o->transform()->children()) CollectPostOrder(t->gameObject(), out);
  out.push_back(o);
}

void World::ApplyDestruction() {
  // The batches and the walk order live in members so that their capacity outlives the frame; a destruction run
  // from inside a hook of this one (a scene built at once) uses locals.
  std::vector<Component*> localComps;
  std::vector<Object*> localObjs, localOrder;
  const bool nested = std::exchange(destroying_, true);
  std::vector<Component*>& comps = nested ? localComps : compBatch_;
  std::vector<Object*>& objs = nested ? localObjs : objBatch_;
  std::vector<Object*>& order = nested ? localOrder : destroyOrder_;
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    comps.clear();
    comps.swap(componentDestroyQueue_);
    for (Component* c : comps) {
      // The owner may already be gone with its object in an earlier round.
      if (!HandleTable::Get(static_cast<Entity*>(c)->handle())) continue;
      Object* o = c->object_;
      if (o->live_) {
        DeactivateComponent(c);
        if (c->awoken_) c->OnDestroy();
      }
      auto& v = o->components_;
      auto it = std::find_if(v.begin(), v.end(), [c](auto& p) { return p.get() == c; });
      listsDirty_ = true;
      CompactLists();  // drop the raw pointer before the component is freed
      if (it != v.end()) v.erase(it);
    }
    objs.clear();
    objs.swap(destroyQueue_);
    // An object whose parent is being destroyed too goes with that ancestor (it is queued in this batch as well).
    objs.erase(std::remove_if(objs.begin(), objs.end(),
                              [](Object* o) {
                                Transform* p = o->transform_->parent_;
                                return p && p->gameObject()->destroying_;
                              }),
               objs.end());
    for (Object* o : objs) {
      order.clear();
      CollectPostOrder(o, order);
      for (Object* x : order) {
        if (!x->live_) continue;
        for (auto& c : x->components_) DeactivateComponent(c.get());
      }
      for (Object* x : order) {
        if (!x->live_) continue;
        for (auto& c : x->components_)
          if (c->awoken_) c->OnDestroy();
      }
    }
    listsDirty_ = true;
    CompactLists();
    for (Object* o : objs) {
      if (o->despawning_ && Poolable(*o)) {
        Park(o);
      } else {
        ParkSpawnedDescendants(*o);
        FreeObject(o);
      }
    }
    CompactObjects();
  }
  comps.clear();
  objs.clear();
  destroying_ = nested;
}

void World::CompactLists() {
  if (!listsDirty_) return;
  listsDirty_ = false;
  auto dead = [](Component* c) { return c->destroying_; };
  for (auto* list : {&updateList_, &lateList_, &fixedList_, &startQueue_})
    list->erase(std::remove_if(list->begin(), list->end(), dead), list->end());
}

void World::DontDestroyOnLoad(Object* o) {
  if (!o) return;
  Transform* root = o->transform_->root();
  if (root != o->transform_)
    LogWarning("core", Str("DontDestroyOnLoad: '", o->name, "' is not a root object; its root is kept instead"));
  root->gameObject()->kept_ = true;
  root->gameObject()->sceneIndex_ = -1;
}

Object* World::Find(std::string_view name) const {
  for (auto& o : objects_)
    if (o->live_ && !o->destroying_ && o->activeInHierarchy_ && o->name == name) return o.get();
  return nullptr;
}

Object* World::FindWithTag(std::string_view tag) const {
  for (auto& o : objects_)
    if (o->live_ && !o->destroying_ && o->activeInHierarchy_ && o->tag == tag) return o.get();
  return nullptr;
}

void World::GetRootObjects(std::vector<Object*>& out) const {
  for (auto& o : objects_)
    if (!o->transform_->parent_) out.push_back(o.get());
}

void World::DeliverContact(Object& o, const Contact& c) {
  if (!o.live_ || o.destroying_ || !o.activeInHierarchy_) return;
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component* comp = o.components_[i].get();
    if ((comp->GetType().hooks & HOOK_CONTACT) && comp->isActiveAndEnabled()) comp->OnContactBegin(c);
  }
}

// ---- scenes -------------------------------------------------------------------------------------------------------

std::string World::activeSceneName() const {
  return activeScene_ >= 0 && activeScene_ < sceneCount() ? settings_.buildList[size_t(activeScene_)].name : "";
}

int World::SceneIndexOf(std::string_view name) const {
  for (size_t i = 0; i < settings_.buildList.size(); ++i)
    if (settings_.buildList[i].name == name) return int(i);
  return -1;
}

void World::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= sceneCount()) {
    LogError("core", Str("LoadScene: build index ", buildIndex, " is outside 0..", sceneCount() - 1));
    return;
  }
  pendingScene_ = buildIndex;
}

void World::LoadScene(std::string_view name) {
  int i = SceneIndexOf(name);
  if (i < 0) {
    LogError("core", Str("LoadScene: no scene named '", name, "' in the build list"));
    return;
  }
  pendingScene_ = i;
}

bool World::BuildScene(int index) {
  std::vector<Object*> roots;
  std::string error;
  buildingScene_ = index;
  buildingRoots_ = &roots;
  bool ok = settings_.buildList[size_t(index)].build && settings_.buildList[size_t(index)].build(*this, error);
  buildingScene_ = -1;
  buildingRoots_ = nullptr;
  if (!ok) {
    LogError("core", Str("scene '", settings_.buildList[size_t(index)].name, "' failed to load: ", error));
    for (Object* r : roots) {
      MarkDestroying(r);
      FreeObject(r);
    }
    CompactObjects();
    listsDirty_ = true;
    CompactLists();
    return false;
  }
  // Unload what is not kept, then wake the new scene.
  std::vector<Object*> old;
  for (auto& o : objects_)
    if (!o->transform_->parent_ && o->live_ && !o->kept_ && !o->destroying_ &&
        std::find(roots.begin(), roots.end(), o.get()) == roots.end())
      old.push_back(o.get());
  // Clones spawned from kept templates (the balls) wait in the pool for the next scene.
  for (Object* o : old) Despawn(o);
  ApplyDestruction();
  PruneParked();
  ForEachSystem([](WorldSystem& s) { s.SceneUnloaded(); });
  activeScene_ = index;
  for (Object* r : roots) r->sceneIndex_ = index;
  for (Object* r : roots)
    if (HandleTable::Get(r->handle())) Awaken(r);
  ForEachSystem([](WorldSystem& s) { s.SceneLoaded(); });
  return true;
}

bool World::LoadSceneNow(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= sceneCount()) {
    LogError("core", Str("LoadScene: build index ", buildIndex, " is outside 0..", sceneCount() - 1));
    return false;
  }
  return BuildScene(buildIndex);
}

void World::ApplySceneLoad() {
  if (pendingScene_ < 0) return;
  int index = std::exchange(pendingScene_, -1);
  (void)BuildScene(index);
}

// ---- frame --------------------------------------------------------------------------------------------------------

void World::RunHookList(std::vector<Component*>& list, void (Component::*hook)()) {
  // Components added during the loop join next frame; destroyed ones are skipped and compacted at step 9.
  size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (c->started_ && c->isActiveAndEnabled()) (c->*hook)();
  }
}

void World::RunStarts() {
  startScratch_.clear();
  startScratch_.swap(startQueue_);
  for (Component* c : startScratch_) {
    if (c->destroying_) continue;
    if (c->isActiveAndEnabled()) {
      c->startQueued_ = false;
      c->started_ = true;
      c->Start();
    } else {
      startQueue_.push_back(c);  // waits until enabled and active again
    }
  }
}

void World::Step(float unscaledDt) {
  // A hook, system or routine stepping its own world would run every phase inside one of them.
  SM_ASSERT(!inFrame_, "World::Step called during a frame of the same world");
  World* saved = current_;
  current_ = this;
  inFrame_ = true;
  if (!(unscaledDt >= 0)) unscaledDt = 0;  // also catches NaN
  Clock& k = clock_;
  k.unscaledDeltaTime = unscaledDt;
  float scale = k.timeScale > 0 ? k.timeScale : 0;
  float scaled = unscaledDt * scale;

  // 1. input
  ForEachSystem([](WorldSystem& s) { s.PollInput(); });

  // 2. fixed steps on scaled time
  k.accumulator += scaled;
  int steps = 0;
  const double eps = 1e-9;
  while (k.accumulator + eps >= k.fixedDeltaTime && steps < k.maxFixedStepsPerFrame) {
    k.accumulator -= k.fixedDeltaTime;
    ++steps;
    k.inFixedStep = true;
    k.deltaTime = k.fixedDeltaTime;
    k.fixedTime += k.fixedDeltaTime;
    RunHookList(fixedList_, &Component::FixedUpdate);
    ForEachSystem([&](WorldSystem& s) { s.RigidStep(k.fixedDeltaTime); });
    ForEachSystem([&](WorldSystem& s) { s.SoftStep(k.fixedDeltaTime); });
    ForEachSystem([](WorldSystem& s) { s.Contacts(); });
    k.inFixedStep = false;
  }
  if (steps == k.maxFixedStepsPerFrame && k.accumulator >= k.fixedDeltaTime) k.accumulator = 0;  // drop the backlog

  k.deltaTime = scaled;
  k.time += scaled;
  k.unscaledTime += unscaledDt;

  // 3. starts, then updates
  RunStarts();
  RunHookList(updateList_, &Component::Update);
  // 4. tweens
  ForEachSystem([](WorldSystem& s) { s.Tweens(); });
  // 5. routines
  ResumeRoutines(false);
  // 6. late updates
  RunHookList(lateList_, &Component::LateUpdate);
  // 7. render
  ForEachSystem([](WorldSystem& s) { s.Render(); });
  // 8. end of frame
  ResumeRoutines(true);
  // 9. destruction, then a pending scene load
  ApplyDestruction();
  CompactLists();
  ApplySceneLoad();
  if (reserveParked_) ReserveForParked();
  // Writes that met a lock or a full disk are retried between frames, not only with the next change.
  stored_->Tick(k.unscaledTime);
  ++k.frameCount;
  inFrame_ = false;
  // The frame's hooks may have destroyed the world that was current before it.
  current_ = saved && IsLive(saved) ? saved : this;
#if defined(SM_VALIDATE_FRAMES)
  if (std::string broken = Validate(); !broken.empty())
    AssertFailed("World::Validate()", broken.c_str(), __FILE__, __LINE__);
#endif
}

std::string World::Validate() const {
  if (inFrame_) return "world: validated during a frame";
  if (std::string h = HandleTable::Validate(); !h.empty()) return h;
  auto at = [](const Object& o) { return "world: object '" + o.name + "'"; };
  for (size_t i = 0; i < objects_.size(); ++i) {
    const Object* o = objects_[i].get();
    if (!o) {
      if (!objectsDirty_) return "world: object slot " + std::to_string(i) + " is empty in a compact list";
      continue;
    }
    if (o->slot_ != i) return at(*o) + " sits in slot " + std::to_string(i) + " but records " +
                              std::to_string(o->slot_);
    if (o->world_ != this) return at(*o) + " belongs to another world";
    if (HandleTable::Get(o->handle()) != o) return at(*o) + " is not live in the handle table";
    const Transform* t = o->transform_;
    if (!t || t->object_ != o) return at(*o) + " has a transform of another object";
    for (const Transform* c : t->children_)
      if (!c || c->parent_ != t) return at(*o) + " lists a child whose parent is another";
    if (const Transform* p = t->parent_) {
      if (std::find(p->children_.begin(), p->children_.end(), t) == p->children_.end())
        return at(*o) + " is missing from its parent's children";
    }
  }
  if (!listsDirty_) {
    for (const auto* list : {&updateList_, &lateList_, &fixedList_})
      for (const Component* c : *list)
        if (!c || HandleTable::Get(c->handle()) != c) return "world: a hook list holds a component that is gone";
  }
  for (const auto& s : systems_) {
    if (s->world != this) return "world: a system belongs to another world";
    if (std::string broken = s->Validate(); !broken.empty()) return broken;
  }
  return {};
}

// ---- routines -----------------------------------------------------------------------------------------------------

void World::ScheduleRoutine(Component* owner, Routine::Handle h) {
  // Run at once up to the first wait, like any call.
  Component* savedOwner = std::exchange(runningOwner_, owner);
  bool savedStop = std::exchange(stopRunning_, false);
  h.resume();
  bool stopped = stopRunning_;
  runningOwner_ = savedOwner;
  stopRunning_ = savedStop;
  if (h.done() || stopped) {
    h.destroy();
    return;
  }
  if (!HandleTable::Get(static_cast<Entity*>(owner)->handle()) || owner->destroying_ ||
      !owner->object_->activeInHierarchy_) {
    h.destroy();
    return;
  }
  auto& w = h.promise().wait;
  if (w.kind == WaitKind::Seconds) w.until += clock_.time;
  if (w.kind == WaitKind::RealSeconds) w.until += clock_.unscaledTime;
  routines_.push_back({h, owner});
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
  // Relative here; made absolute by the scheduler, which knows the clock.
  h.promise().wait = {WaitKind::Seconds, double(seconds), {}};
}
void WaitRealSeconds::await_suspend(Routine::Handle h) const {
  h.promise().wait = {WaitKind::RealSeconds, double(seconds), {}};
}

void World::StopRoutines(const Component* c) {
  for (auto* list : {&routines_, &routineScratch_})
    for (auto& r : *list)
      if (r.handle && r.owner.get() == c) {
        r.handle.destroy();
        r.handle = {};
      }
  // The routine running right now cannot be destroyed from inside itself: it is dropped when it next suspends.
  if (c == runningOwner_) stopRunning_ = true;
}

void World::ResumeRoutines(bool endOfFrame) {
  routineScratch_.clear();
  routineScratch_.swap(routines_);
  for (size_t i = 0; i < routineScratch_.size(); ++i) {
    RoutineEntry& r = routineScratch_[i];
    if (!r.handle) continue;
    Component* owner = r.owner.get();
    if (!owner || owner->destroying_ || !owner->object_->activeInHierarchy_) {
      r.handle.destroy();
      continue;
    }
    auto& w = r.handle.promise().wait;
    bool ready = false;
    switch (w.kind) {
      case WaitKind::EndOfFrame: ready = endOfFrame; break;
      case WaitKind::Frame: ready = !endOfFrame; break;
      case WaitKind::Seconds: ready = !endOfFrame && clock_.time + 1e-9 >= w.until; break;
      case WaitKind::RealSeconds: ready = !endOfFrame && clock_.unscaledTime + 1e-9 >= w.until; break;
      case WaitKind::Until: ready = !endOfFrame && w.predicate && w.predicate(); break;
      case WaitKind::None: ready = !endOfFrame; break;
    }
    if (!ready) {
      routines_.push_back(r);
      continue;
    }
    w.kind = WaitKind::None;
    Routine::Handle h = r.handle;
    Ref<Component> ownerRef = r.owner;
    r.handle = {};
    runningOwner_ = owner;
    stopRunning_ = false;
    h.resume();
    runningOwner_ = nullptr;
    if (h.done() || stopRunning_) {
      h.destroy();
      continue;
    }
    owner = ownerRef.get();
    if (!owner || owner->destroying_ || !owner->object_->activeInHierarchy_) {
      h.destroy();
      continue;
    }
    if (w.kind == WaitKind::Seconds) w.until += clock_.time;
    if (w.kind == WaitKind::RealSeconds) w.until += clock_.unscaledTime;
    routines_.push_back({h, ownerRef});
  }
  routineScratch_.clear();
}

}  // namespace sm
