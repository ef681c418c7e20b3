/*
 * Checks ray casts and sphere overlaps against small hand-placed scenes, and against a random
 * scene where a plain loop over the shapes gives the expected counts. The caller supplies a fixed
 * buffer, the query fills it and returns how many entries it wrote, so a test reads only that
 * many. Several tests query straight after placing objects, with no step in between. The last one
 * goes through the static Physics calls, which name no world.
 */
#include "physics_fixture.h"

#include <array>
#include <random>

#include "platform/physics/physics.h"
#include "platform/physics/shape_math.h"

namespace sm::test {
namespace {

class QueryTest : public PhysicsFixture {};

TEST_F(QueryTest, RaysReportEveryColliderNearestFirstUpToTheBuffer) {
  // Three boxes along +z at 5, 10 and 15 (made out of order), a sphere off the line.
  Object* far = BoxAt({0, 0, 15}, {2, 2, 2}, "Far");
  Object* near = BoxAt({0, 0, 5}, {2, 2, 2}, "Near");
  Object* mid = BoxAt({0, 0, 10}, {2, 2, 2}, "Mid");
  SphereAt({5, 0, 10}, 1, "Aside");

  std::array<RaycastHit, 8> hits;
  int n = physics().RaycastAll({0, 0, 0}, {0, 0, 1}, 50, hits);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(hits[0].collider->gameObject(), near);
  EXPECT_EQ(hits[1].collider->gameObject(), mid);
  EXPECT_EQ(hits[2].collider->gameObject(), far);
  // The box is 2 deep and centred at z = 5, so its near face is at 4.
  EXPECT_NEAR(hits[0].distance, 4, 1e-5f);
  EXPECT_NEAR(glm::distance(hits[0].point, Vec3(0, 0, 4)), 0, 1e-5f);
  EXPECT_NEAR(glm::distance(hits[0].normal, Vec3(0, 0, -1)), 0, 1e-5f);
  EXPECT_EQ(hits[0].rigidbody(), nullptr);

  // A buffer of two keeps the two nearest; the length of the direction does not matter.
  std::array<RaycastHit, 2> two;
  EXPECT_EQ(physics().RaycastAll({0, 0, 0}, {0, 0, 10}, 50, two), 2);
  EXPECT_EQ(two[0].collider->gameObject(), near);
  EXPECT_EQ(two[1].collider->gameObject(), mid);

  // The length limits the hits; a ray starting inside a box does not find it.
  EXPECT_EQ(physics().RaycastAll({0, 0, 0}, {0, 0, 1}, 9.5f, hits), 2);
  // Starting at the centre of Near leaves Mid's face 4 ahead and Far's 9 ahead.
  EXPECT_EQ(physics().RaycastAll({0, 0, 5}, {0, 0, 1}, 50, hits), 2);
  // A direction of zero length cannot be normalised; it has to give no hits.
  EXPECT_EQ(physics().RaycastAll({0, 0, 0}, {0, 0, 0}, 50, hits), 0);
  EXPECT_EQ(physics().RaycastAll({0, 0, 0}, {0, 0, 1}, 50, std::span<RaycastHit>()), 0);

  RaycastHit hit;
  // Seen from behind, Far's face is at z = 16, hence 30 - 16 = 14.
  ASSERT_TRUE(physics().Raycast({0, 0, 30}, {0, 0, -1}, hit, 100));
  EXPECT_EQ(hit.collider->gameObject(), far);
  EXPECT_NEAR(hit.distance, 14, 1e-5f);
  RaycastHit untouched = hit;
  EXPECT_FALSE(physics().Raycast({0, 0, 30}, {0, 1, 0}, hit, 100));
  EXPECT_EQ(hit.collider.get(), untouched.collider.get());  // a miss leaves the record as it was
}

TEST_F(QueryTest, OverlapFillsUpToItsCapacity) {
  for (int i = 0; i < 5; ++i) SphereAt({float(i), 0, 0}, 0.4f);
  std::array<Ref<Collider>, 20> all;
  EXPECT_EQ(physics().OverlapSphere({2, 0, 0}, 10, all), 5);
  std::array<Ref<Collider>, 2> two;
  // The result is the number written, capped at the buffer's size, not the five that overlap.
  // Which two are kept is left open; they only have to be set and distinct.
  EXPECT_EQ(physics().OverlapSphere({2, 0, 0}, 10, two), 2);
  EXPECT_TRUE(two[0] && two[1] && two[0] != two[1]);
  EXPECT_EQ(physics().OverlapSphere({2, 0, 0}, 0.05f, all), 1);  // inside one sphere
  EXPECT_EQ(physics().OverlapSphere({2, 5, 0}, 1, all), 0);
  // Each neighbour's centre is 0.5 away, which equals 0.4 + 0.1, so exact touching has to count as
  // overlap.
  EXPECT_EQ(physics().OverlapSphere({2.5f, 0, 0}, 0.1f, all), 2);  // touching reach of both neighbours
}

TEST_F(QueryTest, LayerMasksAndTriggersFilter) {
  Object* wall = BoxAt({0, 0, 5}, {4, 4, 1}, "Wall");
  wall->SetLayer(9);
  Object* ball = SphereAt({0, 0, 10}, 1, "Ball");
  ball->SetLayer(8);
  Object* zone = BoxAt({0, 0, 2}, {4, 4, 1}, "Zone");
  zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
  const uint32_t WALL = LayerMask::Of(9), BALL = LayerMask::Of(8);

  std::array<RaycastHit, 4> hits;
  // With no filter arguments a trigger is hit like a solid collider, so the zone counts here.
  EXPECT_EQ(physics().RaycastAll({0, 0, 0}, {0, 0, 1}, 50, hits), 3);
  EXPECT_EQ(physics().RaycastAll({0, 0, 0}, {0, 0, 1}, 50, hits, LayerMask::ALL, QueryTriggers::Ignore), 2);
  ASSERT_EQ(physics().RaycastAll({0, 0, 0}, {0, 0, 1}, 50, hits, BALL), 1);
  EXPECT_EQ(hits[0].collider->gameObject(), ball);  // seen through the wall on another layer
  ASSERT_EQ(physics().RaycastAll({0, 0, 0}, {0, 0, 1}, 50, hits, WALL | BALL), 2);
  EXPECT_EQ(hits[0].collider->gameObject(), wall);
  EXPECT_EQ(physics().RaycastAll({0, 0, 0}, {0, 0, 1}, 50, hits, LayerMask::NONE), 0);

  std::array<Ref<Collider>, 4> found;
  EXPECT_EQ(physics().OverlapSphere({0, 0, 5}, 10, found), 3);
  EXPECT_EQ(physics().OverlapSphere({0, 0, 5}, 10, found, BALL), 1);
  EXPECT_EQ(physics().OverlapSphere({0, 0, 5}, 10, found, LayerMask::ALL, QueryTriggers::Ignore), 2);

  // No step runs between the change and the query, so the filter must not work from a layer stored
  // at the last step.
  ball->SetLayer(9);  // a layer change counts at once
  EXPECT_EQ(physics().OverlapSphere({0, 0, 5}, 10, found, BALL), 0);
}

// Only counts are compared, so a wrong collider standing in for a missed one would go unnoticed.
// The seed is fixed, which keeps the scene the same from run to run with one standard library.
TEST_F(QueryTest, BroadphaseFindsWhatABruteForceScanFinds) {
  std::mt19937 rng(42);
  std::uniform_real_distribution<float> pos(-10, 10), size(0.3f, 1.0f);
  for (int i = 0; i < 300; ++i) {
    Vec3 p{pos(rng), pos(rng), pos(rng)};
    if (i % 3 == 0)
      BoxAt(p, Vec3(2 * size(rng)));
    else
      SphereAt(p, size(rng));
  }
  Frames(1);
  int total = 0;
  // The buffers must hold more than any single query can find; a result cut off at 64 would differ
  // from the uncapped loop count.
  std::array<Ref<Collider>, 64> found;
  std::array<RaycastHit, 64> hits;
  for (int q = 0; q < 300; ++q) {
    Vec3 c{pos(rng), pos(rng), pos(rng)};
    int expected = 0;
    for (const ColliderShape& s : physics().Shapes()) expected += SphereTouchesShape(s, c, 1.5f);
    ASSERT_EQ(physics().OverlapSphere(c, 1.5f, found), expected) << "query " << q;
    total += expected;
    int rayExpected = 0;
    for (const ColliderShape& s : physics().Shapes()) {
      float t;
      Vec3 n;
      // The direction has unit length (0.36 + 0.64 = 1), so 30 means the same distance here and in
      // RaycastAll.
      rayExpected += RayHitsShape(s, c, {0.6f, 0, 0.8f}, 30, t, n);
    }
    ASSERT_EQ(physics().RaycastAll(c, {0.6f, 0, 0.8f}, 30, hits), rayExpected) << "ray " << q;
  }
  EXPECT_GT(total, 100);  // the scene is dense enough to mean something
}

TEST_F(QueryTest, BodiesAndThePlaneAreFoundAndTheFacadeUsesTheCurrentWorld) {
  Floor(-1);
  Rigidbody* rb = Ball({0, 3, 0});
  Frames(10);  // falling
  Vec3 p = rb->transform()->position();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 100));
  EXPECT_EQ(hit.rigidbody(), rb);
  EXPECT_NEAR(hit.point.y, p.y + 0.5f, 1e-4f);  // where the body is after the last step
  // At x = 3 the ray passes the ball, whose radius is 0.5, and goes on to the floor.
  ASSERT_TRUE(Physics::Raycast({3, 10, 0}, {0, -1, 0}, hit, 100));
  EXPECT_NEAR(hit.point.y, -1, 1e-5f);
  EXPECT_NEAR(hit.normal.y, 1, 1e-6f);
  std::array<Ref<Collider>, 4> found;
  EXPECT_EQ(Physics::OverlapSphere(p, 0.1f, found), 1);
  // The plane acts as a solid half-space, so depth below its surface does not matter.
  EXPECT_EQ(Physics::OverlapSphere({0, -50, 0}, 0.1f, found), 1);  // under the floor is inside it
}

}  // namespace
}  // namespace sm::test
