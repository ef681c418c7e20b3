#pragma once
/// Subdivided meshes, fine enough for deformers to bend smoothly: a plane, a box, a cylinder and a sphere, each
/// centred on the origin with the engine's winding (counter-clockwise seen from outside) and uvs 0..1 per face.
/// Segment counts below 1 (3 around) are raised to that.
#include "platform/render/mesh.h"

namespace sm {

/// A plane in the xz plane facing +y, `segX` × `segZ` quads.
[[nodiscard]] Mesh BuildSubdividedPlane(Vec2 size = Vec2(1), int segX = 16, int segZ = 16);
/// A box with `segments` × `segments` quads on every face (hard edges: each face has its own vertices).
[[nodiscard]] Mesh BuildSubdividedBox(Vec3 size = Vec3(1), int segments = 8);
/// A capped cylinder along y: `around` quads about the axis, `heightSegments` along it, caps in `capRings`
/// rings.
[[nodiscard]] Mesh BuildSubdividedCylinder(float radius = 0.5f, float height = 1.0f, int around = 32,
                                           int heightSegments = 16, int capRings = 3);
/// A uv sphere: `around` quads about y, `rings` from pole to pole.
[[nodiscard]] Mesh BuildSubdividedSphere(float radius = 0.5f, int around = 48, int rings = 40);

}  // namespace sm
