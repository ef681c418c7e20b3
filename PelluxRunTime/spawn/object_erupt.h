#pragma once
/// ObjectErupt: throws pooled objects out of its own position toward a target — a homing stream (Erupt, Spawn:
/// each clone follows the target with a damped approach and is destroyed on arrival) or an arc burst (Spread,
/// SpwawnCircle: each clone flies a curved Bézier bulging toward a random point around the source and goes back to
/// the pool on arrival). Clones live under a spawn group object made on first use.
///
/// RemoveSpawnGroup stops everything this erupter has started: the eruption, the pending spread calls and every
/// tween of each clone of the pool (the tween engine keeps driving parked clones otherwise, and a stale arrival
/// would release or destroy a clone during its next use) before the clones go back to the pool.
#include <array>
#include <vector>

#include "PelluxRunTime/tween/tween_id.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/transform.h"

namespace sm {

class AudioNode;
class ObjectPool;

class ObjectErupt : public Component {
  SM_COMPONENT(ObjectErupt, Component)
  static void Reflect(TypeBuilder<ObjectErupt>& t);

  Ref<ObjectPool> objectPool;      // source of the erupted objects
  Ref<Transform> target;           // where the objects go
  Ref<AudioNode> audioCom;         // optional: played for each spawned object
  float spreadRadius = 4;          // world units: radius of the arc's random control point around the source
  Ref<Object> spawnGroup;          // parent of all spawned objects; made on first use
  TweenID eruptTween;              // the running eruption
  std::array<Vec3, 4> _posList{};  // reused arc buffer: start, control, control, end

  /// A homing eruption: one object now and one more every `delay` seconds — `count` objects for count ≥ 2, two for
  /// count 1, without end for count ≤ 0 (until RemoveSpawnGroup). Replaces a running eruption.
  void Erupt(int count, float delay);
  /// An arc burst of `_count` objects, each leaving at its own random moment within 0.5 s (`_delay` is not used).
  void Spread(int _count, float _delay);
  /// One homing object now.
  void Spawn();
  /// One arc object now.
  void SpwawnCircle();
  /// Stops the eruption and the pending spreads, cancels every tween of the pool's handed-out clones, returns them
  /// all to the pool and destroys the spawn group.
  void RemoveSpawnGroup();

  /// Content-callable forms: Erupt(count, 0.2 s) and Spread(count).
  void EruptCount(int count) { Erupt(count, 0.2f); }
  void SpreadCount(int count) { Spread(count, 0); }

  void OnDestroy() override { RemoveSpawnGroup(); }

 private:
  Object* NewObject(Vec3 pos);
  Transform* GetParentGroup();
  void RamdomPath();
  void PlaySpawnSFX();
  std::vector<int> spreadCalls_;  // ids of pending spread calls (pruned as they run)
  std::vector<Object*> scratch_;  // reused list of the pool's clones
};

}  // namespace sm
