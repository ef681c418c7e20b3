#pragma once
/// The world: every scene object, the build list of scenes, the clock, stored settings, timed routines and the
/// engine systems, stepped one frame at a time in the order written in system.h.
///
/// One world is "current" at a time (the last one created that is still alive); the static facades (Time, Prefs,
/// Input, ...) read it. Worlds are created by the drivers (headless or windowed) and by tests.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/clone_map.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/stored_settings.h"
#include "platform/core/system.h"
#include "platform/core/time.h"

namespace sm {

/// One scene of the build list: a name and the code that builds its objects (content files or code for tests).
/// `build` creates objects with World::CreateObject; they stay inert until it returns true, then awaken together.
/// On false it sets `error`; everything it created is discarded and the running scene stays as it was.
struct SceneDef {
  std::string name;
  std::function<bool(World& world, std::string& error)> build;
};

struct WorldSettings {
  std::vector<SceneDef> buildList;  // index 0 is the boot scene
  std::filesystem::path dataDir;    // empty: StoredSettings::DefaultDataDir()
  bool inMemorySettings = false;    // tests that must not touch the disk
  float fixedDeltaTime = 0.02f;     // seconds per physics step
  int maxFixedStepsPerFrame = 8;
  std::optional<uint64_t> seed;     // seeds the shared random generator when set
};

class World {
 public:
  explicit World(WorldSettings settings = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  /// The current world, or nullptr: the world being stepped or torn down, else the newest live world (the one made
  /// last, or the one current before the last step when that still lives). Never a destroyed world.
  [[nodiscard]] static World* Current() { return current_; }

  // ---- frame ---------------------------------------------------------------------------------------------------
  /// Runs one frame of `unscaledDt` real seconds (the headless driver passes its fixed frame time).
  void Step(float unscaledDt);
  /// Checks the world between frames: the handle table, the object list and hierarchy, the hook lists and every
  /// system's own structures (WorldSystem::Validate). The first broken invariant found, or empty when all hold.
  /// Builds with SM_VALIDATE_FRAMES (the sanitizer build) run it after every frame and stop on a failure.
  [[nodiscard]] std::string Validate() const;
  [[nodiscard]] Clock& clock() { return clock_; }
  [[nodiscard]] const Clock& clock() const { return clock_; }

  // ---- objects --------------------------------------------------------------------------------------------------
  /// Creates an empty object (optionally under `parent`, keeping local placement at the origin). Live at once,
  /// unless created while a scene is being built or under a non-live parent.
  Object* CreateObject(std::string name, Transform* parent = nullptr);
  /// Creates a template object: never live, no hooks, kept across scene loads; clone it with Instantiate.
  Object* CreateTemplate(std::string name, Transform* parent = nullptr);
  /// Clones `original`'s whole hierarchy with all components and field values; references into the cloned hierarchy
  /// point to the clone, references outside are kept. Under `parent` (local placement kept) or at the root.
  /// The clone's Awake/OnEnable run during the call.
  Object* Instantiate(const Object& original, Transform* parent = nullptr);
  /// Clones at a world position and rotation (under `parent` when given).
  Object* Instantiate(const Object& original, Vec3 position, Quat rotation, Transform* parent = nullptr);
  /// Typed convenience: clones the component's object and returns the clone's counterpart component.
  template <class T>
  T* Instantiate(const T& original, Transform* parent = nullptr) {
    Object* o = Instantiate(*original.gameObject(), parent);
    return static_cast<T*>(CloneCounterpart(original, *o));
  }
  template <class T>
  T* Instantiate(const T& original, Vec3 position, Quat rotation, Transform* parent = nullptr) {
    Object* o = Instantiate(*original.gameObject(), position, rotation, parent);
    return static_cast<T*>(CloneCounterpart(original, *o));
  }
  /// Like Instantiate at a world pose, but reuses a clone of `original` parked by Despawn when there is one, so that
  /// objects spawned on events cost no allocation once the pool is warm. The reused tree is reset to `original`:
  /// names, tags, layers, active and enabled flags, every field (references into the tree remapped), the pose asked
  /// for. It then lives its life again as a fresh clone would: new handles, Awake and OnEnable during this call,
  /// Start on the next frame, and it is last in creation order. What a component keeps outside its fields (buffers,
  /// caches) survives on purpose; a component that keeps state there must reset it in Awake or OnEnable. A parked
  /// tree whose shape no longer matches `original`'s (components or children added or removed) is freed and a
  /// fresh clone made; so is any spawn while a scene is being built or under a parent that is not live.
  Object* Spawn(const Object& original, Vec3 position, Quat rotation, Transform* parent = nullptr) {
    const std::pair<Vec3, Quat> pose{position, rotation};
    return SpawnImpl(original, parent, &pose);
  }
  /// Spawns under `parent` (or at the root) keeping the original's local placement, as Instantiate does.
  Object* Spawn(const Object& original, Transform* parent) { return SpawnImpl(original, parent, nullptr); }
  /// Typed conveniences: spawn the component's object and return the spawned counterpart component.
  template <class T>
  T* Spawn(const T& original, Vec3 position, Quat rotation, Transform* parent = nullptr) {
    Object* o = Spawn(*original.gameObject(), position, rotation, parent);
    return static_cast<T*>(CloneCounterpart(original, *o));
  }
  template <class T>
  T* Spawn(const T& original, Transform* parent) {
    Object* o = Spawn(*original.gameObject(), parent);
    return static_cast<T*>(CloneCounterpart(original, *o));
  }
  /// Ends a spawned clone as Destroy would (the same hooks at step 9, every Ref to it reads as none from the call on
  /// for the object's routines and from step 9 for the rest), then parks the tree for the next Spawn of its
  /// original instead of freeing it. An object not made by Spawn, or whose original is gone, is destroyed. Spawned
  /// clones that go with a destroyed parent or an unloaded scene are parked the same way while their original lives
  /// on (balls cloned from kept templates outlast the level).
  void Despawn(Object* o);
  /// Trees parked for reuse (for tests and figures).
  [[nodiscard]] size_t parkedCount() const { return parked_.size(); }
  /// Fills the pool ahead of play (a level's load): makes parked clones of `original` until `count` of them wait,
  /// each prepared by its components' Preallocate, and reserves the world's lists for all of them being live, so
  /// that up to `count` Spawns of it allocate nothing. Returns the number made. A later Spawn that finds none left
  /// makes a fresh clone as usual (it allocates); it is counted in poolMisses() and logged once per Prefill call.
  int Prefill(const Object& original, int count);
  /// Spawns of a prefilled original that found its pool empty and made a fresh clone (each allocated).
  [[nodiscard]] size_t poolMisses() const { return poolMisses_; }
  /// Destroys the object and its children at step 9 of this frame.
  void Destroy(Object* o);
  /// Destroys one component at step 9 (a Transform cannot be destroyed on its own).
  void Destroy(Component* c);
  /// Keeps a root object (and its children) across scene loads.
  void DontDestroyOnLoad(Object* o);
  /// The first live active object with this name / tag, or nullptr.
  [[nodiscard]] Object* Find(std::string_view name) const;
  [[nodiscard]] Object* FindWithTag(std::string_view tag) const;
  /// Every live object's first component of type T (active objects only unless includeInactive).
  template <class T>
  void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
    for (auto& o : objects_)
      if (o->live_ && !o->destroying_ && (includeInactive || o->activeInHierarchy_))
        if (T* t = o->GetComponent<T>()) out.push_back(t);
  }
  template <class T>
  [[nodiscard]] T* FindObjectOfType(bool includeInactive = false) const {
    for (auto& o : objects_)
      if (o->live_ && !o->destroying_ && (includeInactive || o->activeInHierarchy_))
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  /// Root objects in creation order (live and templates).
  void GetRootObjects(std::vector<Object*>& out) const;
  [[nodiscard]] size_t objectCount() const { return objects_.size(); }

  // ---- scenes ---------------------------------------------------------------------------------------------------
  [[nodiscard]] int sceneCount() const { return int(settings_.buildList.size()); }
  [[nodiscard]] int activeSceneIndex() const { return activeScene_; }
  [[nodiscard]] std::string activeSceneName() const;
  /// Index of the scene with this name, or -1.
  [[nodiscard]] int SceneIndexOf(std::string_view name) const;
  /// Loads the scene at the end of this frame (step 9): everything not kept is destroyed, then the scene is built.
  /// An index out of range is logged and changes nothing. The last request of a frame wins.
  void LoadScene(int buildIndex);
  void LoadScene(std::string_view name);
  /// Loads at once (for drivers and tests before the first frame). False (logged) when the build fails.
  bool LoadSceneNow(int buildIndex);
  /// Replaces the build list (tools and tests).
  void SetBuildList(std::vector<SceneDef> list) { settings_.buildList = std::move(list); }

  // ---- services -------------------------------------------------------------------------------------------------
  /// The stored preferences (settings.db in the data dir, or in memory): the player's progress and options.
  [[nodiscard]] StoredSettings& storedSettings() { return *stored_; }
  [[nodiscard]] const std::filesystem::path& dataDir() const { return dataDir_; }

  /// The world's system of type T, created as T(world) on first use.
  template <class T>
  T& GetSystem() {
    if (T* s = FindSystem<T>()) return *s;
    return CreateSystem<T>();
  }
  /// Creates the world's system of type T as T(world, args...): how a system gets its settings at construction.
  /// A system that exists already is returned as it is (the arguments go unused; FindSystem tells beforehand).
  template <class T, class... Args>
  T& CreateSystem(Args&&... args) {
    size_t id = SystemTypeId::Of<T>();
    if (id >= systemTable_.size()) systemTable_.resize(id + 1, nullptr);
    if (systemTable_[id]) return *static_cast<T*>(systemTable_[id]);
    auto s = std::make_unique<T>(*this, std::forward<Args>(args)...);
    systemTable_[id] = s.get();
    AddSystem(std::move(s));
    return *static_cast<T*>(systemTable_[id]);
  }
  /// The system if it exists, else nullptr.
  template <class T>
  [[nodiscard]] T* FindSystem() const {
    size_t id = SystemTypeId::Of<T>();
    return id < systemTable_.size() ? static_cast<T*>(systemTable_[id]) : nullptr;
  }

  /// Components with a contact hook on this object (for the physics system's contact delivery).
  static void DeliverContact(Object& o, const Contact& c);

 private:
  friend class Component;
  friend class Object;
  friend class Transform;

  void AddSystem(std::unique_ptr<WorldSystem> s);
  template <class F>
  void ForEachSystem(F&& f);
  Object* NewObject(std::string name, Transform* parent, bool live);
  void Awaken(Object* root);
  void AwakeComponent(Component* c);
  void ActivateComponent(Component* c);    // OnEnable + queue Start
  void DeactivateComponent(Component* c);  // OnDisable
  void Track(Component* c);
  void MarkDestroying(Object* o);
  void FreeObject(Object* o);
  void CompactObjects();
  void ApplyDestruction();
  void ApplySceneLoad();
  bool BuildScene(int index);
  Object* InstantiateImpl(const Object& original, Transform* parent, const std::pair<Vec3, Quat>* pose);
  // Pooled clones (world_pool.cpp).
  Object* SpawnImpl(const Object& original, Transform* parent, const std::pair<Vec3, Quat>* pose);
  bool SameShape(const Object& original, const Object& clone) const;
  void ResetTree(const Object& original, Object& clone, CloneMap& map);
  void Park(Object* root);
  [[nodiscard]] bool Poolable(const Object& o) const;
  void ParkSpawnedDescendants(Object& o);
  void Unpark(Object* root);
  void FreeParked(size_t entry);
  void PruneParked();
  void ReserveForParked();
  void CountMiss(const Object& original);
  Object* CloneTree(const Object& src, Transform* parent, CloneMap& map);
  void RemapTree(Object& clone, const CloneMap& map);
  static Component* CloneCounterpart(const Component& original, Object& clone);
  void RunHookList(std::vector<Component*>& list, void (Component::*hook)());
  void RunStarts();
  void ResumeRoutines(bool endOfFrame);
  void StopRoutines(const Component* c);
  void ScheduleRoutine(Component* owner, Routine::Handle h);
  void CompactLists();

  /// Whether `w` is a world that has not been destroyed (compares addresses only).
  static bool IsLive(const World* w);

  static inline World* current_ = nullptr;
  // Every live world, oldest first, linked through the worlds themselves (nothing to tear down at exit).
  static inline World* firstLive_ = nullptr;
  static inline World* lastLive_ = nullptr;
  World* olderLive_ = nullptr;
  World* newerLive_ = nullptr;

  WorldSettings settings_;
  std::filesystem::path dataDir_;
  std::unique_ptr<StoredSettings> stored_;
  Clock clock_;

  std::vector<std::unique_ptr<Object>> objects_;
  std::vector<Component*> updateList_, lateList_, fixedList_;
  std::vector<Component*> startQueue_, startScratch_;
  std::vector<Object*> destroyQueue_;
  std::vector<Component*> compBatch_;    // ApplyDestruction's batches and walk, kept for their capacity
  std::vector<Object*> objBatch_, destroyOrder_;
  bool destroying_ = false;              // inside ApplyDestruction
  // Parked trees by the handle of their original; their objects are owned here, off objects_, so that no walk sees
  // them.
  struct Parked {
    Handle original;
    Object* root;
  };
  std::vector<Parked> parked_;
  std::vector<std::unique_ptr<Object>> parkedObjects_;
  CloneMap poolMap_;                     // reused by every reset
  // Originals filled ahead by Prefill: how many, and whether running out was logged since.
  struct Prefilled {
    Handle original;
    int count;
    bool warned;
  };
  std::vector<Prefilled> prefilled_;
  size_t poolMisses_ = 0;
  bool reserveParked_ = false;           // a Prefill during this frame: ReserveForParked at step 9
  std::vector<Object*> poolScratch_;
  std::vector<Object*> awakenOrder_;     // Awaken's walk; nested calls use the part past their caller's
  std::vector<Component*> componentDestroyQueue_;
  bool listsDirty_ = false;
  bool objectsDirty_ = false;  // freed objects leave null slots until CompactObjects

  struct RoutineEntry {
    Routine::Handle handle;
    Ref<Component> owner;
  };
  std::vector<RoutineEntry> routines_, routineScratch_;
  Component* runningOwner_ = nullptr;  // owner of the routine being resumed
  bool stopRunning_ = false;           // that routine was stopped from inside itself

  std::vector<std::unique_ptr<WorldSystem>> systems_;
  std::vector<WorldSystem*> systemTable_;
  std::vector<std::unique_ptr<WorldSystem>> newSystems_;  // created while a phase walks systems_
  int systemsBusy_ = 0;

  int activeScene_ = -1;
  int pendingScene_ = -1;
  int buildingScene_ = -1;               // scene index while a scene is being built
  std::vector<Object*>* buildingRoots_ = nullptr;  // objects created during the build
  bool inFrame_ = false;
};

}  // namespace sm
