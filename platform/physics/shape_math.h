#pragma once
/// Exact tests of rays and spheres against collider world shapes (collider_shape.h). The queries use them after the
/// broadphase has picked candidates; other systems may use them on the registry's records too.
#include "platform/physics/collider_shape.h"

namespace sm {

/// Whether the sphere (centre `c`, radius `r`) touches or overlaps the shape.
[[nodiscard]] bool SphereTouchesShape(const ColliderShape& s, Vec3 c, float r);

/// The entry point of the ray `origin + t × dir` (`dir` of unit length) into the shape for t in [0, maxT].
/// False when the ray misses or starts inside the shape. On a hit sets `t` and the outward unit `normal`.
[[nodiscard]] bool RayHitsShape(const ColliderShape& s, Vec3 origin, Vec3 dir, float maxT, float& t, Vec3& normal);

/// Closest point of the segment a..b to p.
[[nodiscard]] Vec3 ClosestOnSegment(Vec3 a, Vec3 b, Vec3 p);

}  // namespace sm
