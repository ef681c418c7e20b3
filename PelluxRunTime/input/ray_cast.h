#pragma once
/// RayCast: a ray query with a fixed hit buffer, cast from a point, along a ray, from the main camera through the
/// pointer, or bounced off the last hit.
///
/// The buffer (`castCount` entries) is made when the component is created and reused by every cast; `castCount`
/// changed later has no effect on it. Only the first `hitCount` entries belong to the latest cast; they are the
/// nearest hits, nearest first. Entries beyond the count keep what earlier casts wrote, so the accessors that read
/// entry 0 (hitPos, hitNormal, CastReflect) give an earlier cast's values after a miss: test the cast's result or
/// `hitSomethings` first. Casts find trigger colliders too, and never a collider containing the ray's origin.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"

namespace sm {

class RayCast : public Component {
  SM_COMPONENT(RayCast, Component)
  static void Reflect(TypeBuilder<RayCast>& t);

  int layerMask = 0;          // layers the ray can hit (bit k = layer k); none by default: casts find nothing
  int castCount = 2;          // capacity of the hit buffer, read once at creation
  float maxDistance = 50;     // world units: the length of every cast
  int hitCount = 0;           // hits found by the latest cast
  std::vector<RaycastHit> hitResult;  // the hit buffer
  Vec3 lastDirection{0};      // direction given to the latest Cast(origin, direction)
  Ref<Camera> mainCamera;     // the main camera, taken when the component starts

  /// Stores `direction` in lastDirection and casts from `origin` along it (`maxDistance` long whatever the length of
  /// `direction`). True when anything was hit.
  bool Cast(Vec3 origin, Vec3 direction);
  /// Casts along the ray; lastDirection is left as it was.
  bool Cast(const Ray& ray);
  /// Cast(touchRay()).
  bool CastTouch();
  /// Casts again from entry 0's point along lastDirection mirrored about entry 0's normal (and makes that the new
  /// lastDirection, so repeated calls follow a ray bouncing from surface to surface).
  bool CastReflect();

  [[nodiscard]] bool hitSomethings() const { return hitCount > 0; }
  /// Entry 0's point and normal (zero before any hit).
  [[nodiscard]] Vec3 hitPos() const { return GetPoint(0); }
  [[nodiscard]] Vec3 hitNormal() const { return GetNormal(0); }
  /// The ray from mainCamera through the primary pointer (a default ray along +z without a camera).
  [[nodiscard]] Ray touchRay() const;
  /// Buffer entry i, valid for 0..castCount − 1 (an empty record outside, with a log line).
  [[nodiscard]] const RaycastHit& operator[](int i) const;
  [[nodiscard]] Vec3 GetPoint(int i) const { return (*this)[i].point; }
  [[nodiscard]] Vec3 GetNormal(int i) const { return (*this)[i].normal; }
  /// A new list of the hit points of entries 0 .. hitCount − 1 (allocates; the only call here that does).
  [[nodiscard]] std::vector<Vec3> list() const;

  void Awake() override;
  void Start() override;
};

}  // namespace sm
