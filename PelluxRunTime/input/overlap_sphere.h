#pragma once
/// OverlapSphere: finds the colliders inside a sphere around its object, into a fixed buffer.
///
/// The buffer (`resultMax` entries) is made when the component starts (its first frame) and reused by every query;
/// `resultMax` changed later has no effect on it. Before the first frame there is no buffer and a query finds
/// nothing. Only the first `overlapCount` entries belong to the latest query, in the broadphase's order (not by
/// distance); entries beyond it keep what earlier queries wrote. Trigger colliders are found too. Queries see
/// colliders as the physics system last synced them (after each physics step and the soft-body step).
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/physics/collider.h"

namespace sm {

class OverlapSphere : public Component {
  SM_COMPONENT(OverlapSphere, Component)
  static void Reflect(TypeBuilder<OverlapSphere>& t);

  int resultMax = 20;         // capacity of the collider buffer, read once when the component starts
  float radius = 5;           // world units: sphere radius of the next query
  int layerMask = 0;          // layers whose colliders are found (bit k = layer k); none by default
  int overlapCount = 0;       // colliders found by the latest query
  std::vector<Ref<Collider>> hitResult;  // the collider buffer

  /// Queries a sphere of `radius` around the object's world position; true when any collider was found.
  bool Overlap();
  /// Sets `radius`, then Overlap().
  bool Overlap(float _radius);
  [[nodiscard]] bool hasOverlaped() const { return overlapCount > 0; }

  void Start() override;
  /// Reserves the buffer's room (it still gets its entries when the component starts).
  void Preallocate() override;
};

}  // namespace sm
