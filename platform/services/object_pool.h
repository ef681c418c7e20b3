#pragma once
/// ObjectPool: reuses clones of a template object instead of creating and destroying them.
///
/// Get() hands out a resting clone (or makes a new one), placed and activated; Release() deactivates it and parks it
/// under the pool's object until it is handed out again. A handed-out clone belongs to the scene like any object:
/// if something destroys it, the pool simply forgets it. Release with a delay counts scaled game time, checked each
/// frame in the pool's Update. Main thread only.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace sm {

class ObjectPool final : public Component {
  SM_COMPONENT(ObjectPool, Component)
  static void Reflect(TypeBuilder<ObjectPool>& t);

  Ref<Object> prefab;     // the template cloned (a template object or a scene object, active or not)
  int preload = 0;        // clones made when the pool wakes
  int capacity = 0;       // most clones alive at once (0 = no limit)
  bool recycle = false;   // at capacity, Get takes back the oldest handed-out clone instead of failing

  /// A clone at the root of the scene, keeping the template's placement; nullptr (logged) without a template or at
  /// capacity without recycling.
  Object* Get() { return Get(nullptr); }
  /// A clone under `parent` keeping the template's local placement.
  Object* Get(Transform* parent);
  /// A clone at a world position and rotation (under `parent` when given).
  Object* Get(Vec3 position, Quat rotation, Transform* parent = nullptr);
  /// Returns a clone to the pool now (deactivated, parked under the pool). Objects not from this pool are left alone
  /// with a log line.
  void Release(Object* clone);
  /// Returns a clone after `delay` seconds of game time (a delay <= 0 returns it now).
  void Release(Object* clone, float delay);
  /// Returns every handed-out clone now.
  void ReleaseAll();
  /// Makes resting clones until `count` clones exist (handed out or resting).
  void Prewarm(int count);

  [[nodiscard]] int spawnedCount() const;
  [[nodiscard]] int restingCount() const;
  /// Appends every handed-out clone to `out` (oldest first).
  void GetSpawned(std::vector<Object*>& out) const;
  /// True when `o` is a clone of this pool that is handed out now.
  [[nodiscard]] bool IsSpawned(const Object* o) const;

  void Awake() override;
  void Update() override;

 private:
  struct Delayed {
    Ref<Object> clone;
    double at;
  };
  Object* Take(Transform* parent, const Vec3* position, const Quat* rotation);
  /// A clone under the pool, deactivated when `park`.
  Object* MakeClone(bool park = true);
  void Park(Object* o);
  void Prune();

  std::vector<Ref<Object>> spawned_;  // in hand-out order (oldest first)
  std::vector<Ref<Object>> resting_;
  std::vector<Delayed> delayed_;
};

}  // namespace sm
