#include <gtest/gtest.h>

#include "PelluxRunTime/input/overlap_sphere.h"
#include "platform/core/object.h"
#include "platform/physics/collider.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics_settings.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

constexpr int BALL_LAYER = 8;

// Soft-ball style: each ball's contact sphere sits on a child of the ball.
struct OverlapSphereTest : ::testing::Test {
  World world{test::Headless()};
  OverlapSphere* query = nullptr;

  OverlapSphereTest() {
    Object* self = Ball("Self", {0, 0, 0});
    query = self->AddComponent<OverlapSphere>();
    query->layerMask = int(LayerMask::Of(BALL_LAYER));
  }
  Object* Ball(const char* name, Vec3 p) {
    Object* ball = world.CreateObject(name);
    ball->transform()->SetPosition(p);
    Object* contact = world.CreateObject(std::string(name) + "Contact", ball->transform());
    contact->SetLayer(BALL_LAYER);
    contact->AddComponent<SphereCollider>()->SetRadius(0.5f);
    return ball;
  }
  void Frame() { world.Step(1.0f / 60); }
};

TEST_F(OverlapSphereTest, FindsTouchingBallsOnItsLayersIntoABufferMadeAtStart) {
  EXPECT_TRUE(query->hitResult.empty());
  EXPECT_FALSE(query->Overlap(0.5f));  // before the first frame: no buffer, nothing found
  Frame();
  ASSERT_EQ(query->hitResult.size(), 20u);
  EXPECT_EQ(query->radius, 0.5f);

  Object* other = Ball("Other", {0.9f, 0, 0});
  Ball("Far", {3, 0, 0});
  Object* wall = world.CreateObject("Wall");
  wall->transform()->SetPosition({0, -0.9f, 0});
  wall->AddComponent<BoxCollider>();  // on layer 0: not in the mask
  ASSERT_TRUE(query->Overlap());
  EXPECT_EQ(query->overlapCount, 2);  // its own contact sphere and the other ball's
  EXPECT_TRUE(query->hasOverlaped());
  bool foundOther = false;
  for (int i = 0; i < query->overlapCount; ++i)
    foundOther |= query->hitResult[size_t(i)]->transform()->parent() == other->transform();
  EXPECT_TRUE(foundOther);

  // Moving away: nothing but itself; the rest of the buffer keeps the previous query's entries.
  other->transform()->SetPosition({5, 0, 0});
  Frame();
  EXPECT_TRUE(query->Overlap());
  EXPECT_EQ(query->overlapCount, 1);
  EXPECT_TRUE(query->hitResult[1]);

  query->transform()->SetPosition({0, 50, 0});  // the query follows its object at once
  EXPECT_FALSE(query->Overlap());
  EXPECT_EQ(query->overlapCount, 0);
  EXPECT_FALSE(query->hasOverlaped());
  EXPECT_TRUE(query->hitResult[0]);  // still the previous entries
  query->resultMax = 3;  // too late for the buffer
  EXPECT_EQ(query->hitResult.size(), 20u);
}

TEST_F(OverlapSphereTest, ADisabledColliderIsNotFoundInTheSameFrame) {
  Frame();
  Object* other = Ball("Other", {0.9f, 0, 0});
  ASSERT_TRUE(query->Overlap(0.5f));
  ASSERT_EQ(query->overlapCount, 2);
  other->transform()->GetChild(0)->gameObject()->GetComponent<SphereCollider>()->SetEnabled(false);
  query->Overlap();
  EXPECT_EQ(query->overlapCount, 1);
}

TEST_F(OverlapSphereTest, TheDefaultMaskFindsNothing) {
  OverlapSphere* fresh = world.CreateObject("Fresh")->AddComponent<OverlapSphere>();
  Frame();
  EXPECT_EQ(fresh->layerMask, 0);
  EXPECT_EQ(fresh->radius, 5);
  EXPECT_FALSE(fresh->Overlap());
}

}  // namespace
}  // namespace sm
