/*
 * Table-driven checks of two geometry queries: where a ray enters a shape, and whether a sphere
 * touches one. Small builders set the fields that matter for one shape type and leave the others
 * at their defaults. Each table row pairs a shape and a query with a hand-computed answer, and a
 * loop runs the rows and prints the row name on failure. Rows share no state, so they can be added
 * or reordered freely.
 */
#include <gtest/gtest.h>

#include "platform/physics/shape_math.h"

namespace sm {
namespace {

ColliderShape Sphere(Vec3 p, float r) {
  ColliderShape s;
  s.type = ShapeType::Sphere;
  s.position = p;
  s.radius = r;
  return s;
}
ColliderShape Box(Vec3 p, Vec3 he, Quat q = math::IDENTITY) {
  ColliderShape s;
  s.type = ShapeType::Box;
  s.position = p;
  s.halfExtents = he;
  s.rotation = q;
  return s;
}
// halfHeight reaches from the middle to the centre of each round cap, without the cap itself. With
// r 0.5 and halfHeight 1 the tip is at 1.5, so a ray falling from y = 5 hits at t = 3.5.
ColliderShape Capsule(Vec3 p, float r, float halfHeight, Quat q = math::IDENTITY) {
  ColliderShape s;
  s.type = ShapeType::Capsule;
  s.position = p;
  s.radius = r;
  s.halfHeight = halfHeight;
  s.rotation = q;
  return s;
}
// The plane passes through p and faces its local +y, so with no rotation it faces straight up.
// Everything below it counts as solid.
ColliderShape Plane(Vec3 p, Quat q = math::IDENTITY) {
  ColliderShape s;
  s.type = ShapeType::Plane;
  s.position = p;
  s.rotation = q;
  return s;
}

// t and normal are compared only for hits, so rows that expect a miss leave them at 0 and {}.
struct RayCase {
  const char* name;
  ColliderShape shape;
  Vec3 origin, dir;
  float maxT;
  bool hit;
  float t;
  Vec3 normal;
};

TEST(ShapeMath, RaysEnterShapesFromOutsideOnly) {
  // The half extent of 2 along x now reaches up to y = 2, so the ray falling from y = 5 hits at t
  // = 3. Ignoring the rotation would give 4.5.
  const Quat turned = math::AngleAxis(90, {0, 0, 1});  // box x axis now points along +y
  // A ray that starts inside a shape, or on the plane and leaving it, is a miss, but a grazing
  // touch is a hit. The slanted ray drops 1/√2 per unit of length, so falling 2 takes 2·√2 =
  // 2.828.
  const RayCase cases[] = {
      {"sphere front", Sphere({0, 0, 5}, 1), {0, 0, 0}, {0, 0, 1}, 100, true, 4, {0, 0, -1}},
      {"sphere beyond reach", Sphere({0, 0, 5}, 1), {0, 0, 0}, {0, 0, 1}, 3.5f, false, 0, {}},
      {"sphere from inside", Sphere({0, 0, 0}, 1), {0, 0, 0}, {0, 0, 1}, 100, false, 0, {}},
      {"sphere behind", Sphere({0, 0, -5}, 1), {0, 0, 0}, {0, 0, 1}, 100, false, 0, {}},
      {"sphere grazed", Sphere({1, 0, 5}, 1), {0, 0, 0}, {0, 0, 1}, 100, true, 5, {-1, 0, 0}},
      {"box face", Box({0, 0, 5}, {1, 1, 1}), {0, 0, 0}, {0, 0, 1}, 100, true, 4, {0, 0, -1}},
      {"box from above", Box({0, 0, 0}, {2, 0.5f, 2}), {1, 3, 1}, {0, -1, 0}, 100, true, 2.5f, {0, 1, 0}},
      {"box from inside", Box({0, 0, 0}, {1, 1, 1}), {0.5f, 0, 0}, {1, 0, 0}, 100, false, 0, {}},
      {"box miss", Box({0, 0, 5}, {1, 1, 1}), {0, 1.5f, 0}, {0, 0, 1}, 100, false, 0, {}},
      {"turned box", Box({0, 0, 0}, {2, 0.5f, 0.5f}, turned), {0, 5, 0}, {0, -1, 0}, 100, true, 3, {0, 1, 0}},
      {"capsule side", Capsule({0, 0, 0}, 0.5f, 1), {3, 0.5f, 0}, {-1, 0, 0}, 100, true, 2.5f, {1, 0, 0}},
      {"capsule cap", Capsule({0, 0, 0}, 0.5f, 1), {0, 5, 0}, {0, -1, 0}, 100, true, 3.5f, {0, 1, 0}},
      {"capsule along axis below", Capsule({0, 0, 0}, 0.5f, 1), {0, -4, 0}, {0, 1, 0}, 100, true, 2.5f, {0, -1, 0}},
      {"capsule from inside", Capsule({0, 0, 0}, 0.5f, 1), {0, 1.2f, 0}, {0, 1, 0}, 100, false, 0, {}},
      {"plane from above", Plane({0, 1, 0}), {0, 4, 0}, {0, -1, 0}, 100, true, 3, {0, 1, 0}},
      {"plane slanted ray", Plane({0, 0, 0}), {0, 2, 0}, glm::normalize(Vec3(1, -1, 0)), 100, true, 2.828427f,
       {0, 1, 0}},
      {"plane from below", Plane({0, 0, 0}), {0, -1, 0}, {0, 1, 0}, 100, false, 0, {}},
      {"plane moving away", Plane({0, 0, 0}), {0, 1, 0}, {0, 1, 0}, 100, false, 0, {}},
      {"plane from its surface, upward", Plane({0, 0, 0}), {0, 0, 0}, {0, 1, 0}, 100, false, 0, {}},
  };
  for (const RayCase& c : cases) {
    // Starting values that no expected hit has, so a hit reported without filling in t or n fails
    // below.
    float t = -1;
    Vec3 n(0.0f);
    bool hit = RayHitsShape(c.shape, c.origin, c.dir, c.maxT, t, n);
    EXPECT_EQ(hit, c.hit) << c.name;
    // A wrong hit flag has already been reported above; comparing t and n after it would only add
    // noise.
    if (!hit || !c.hit) continue;
    EXPECT_NEAR(t, c.t, 1e-4f) << c.name;
    EXPECT_NEAR(glm::distance(n, c.normal), 0, 1e-4f) << c.name;
  }
}

struct OverlapCase {
  const char* name;
  ColliderShape shape;
  Vec3 center;
  float radius;
  bool touches;
};

TEST(ShapeMath, SpheresTouchShapes) {
  // Contact at exactly the radius counts as touching: centres 2 apart with radii 1 + 1 touch. The
  // sphere at (1.5, 1.5) is √0.5 = 0.707 from the box edge, within 0.8. Above the capsule, 2.6 - 1
  // = 1.6 exceeds 0.5 + 1, so there is a gap. A sphere far below the plane still touches, since
  // the plane is a solid half-space.
  const OverlapCase cases[] = {
      {"spheres apart", Sphere({0, 0, 0}, 1), {2.5f, 0, 0}, 1, false},
      {"spheres touching", Sphere({0, 0, 0}, 1), {2, 0, 0}, 1, true},
      {"box corner apart", Box({0, 0, 0}, {1, 1, 1}), {1.8f, 1.8f, 0}, 1, false},  // 1.13 from the corner
      {"box edge reached", Box({0, 0, 0}, {1, 1, 1}), {1.5f, 1.5f, 0}, 0.8f, true},
      {"inside box", Box({0, 0, 0}, {1, 1, 1}), {0, 0, 0}, 0.1f, true},
      {"capsule side", Capsule({0, 0, 0}, 0.5f, 1), {1.4f, 0.9f, 0}, 1, true},
      {"capsule above cap", Capsule({0, 0, 0}, 0.5f, 1), {0, 2.6f, 0}, 1, false},
      {"below plane", Plane({0, 0, 0}), {0, -10, 0}, 0.1f, true},
      {"above plane", Plane({0, 0, 0}), {0, 2, 0}, 1, false},
      {"resting on plane", Plane({0, 0, 0}), {0, 1, 0}, 1, true},
  };
  for (const OverlapCase& c : cases) EXPECT_EQ(SphereTouchesShape(c.shape, c.center, c.radius), c.touches) << c.name;
}

}  // namespace
}  // namespace sm
