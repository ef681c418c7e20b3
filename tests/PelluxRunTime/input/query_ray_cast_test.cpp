#include <gtest/gtest.h>

#include "PelluxRunTime/input/ray_cast.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_settings.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

constexpr int WALL_LAYER = 9;

// Three walls across +z at 5, 10 and 15, a floor plane at y = 0 and a ceiling box from y = 10 over z 15..45.
struct RayCastTest : ::testing::Test {
  World world{test::Headless()};
  RayCast* cast = nullptr;
  Object* walls[3] = {};

  RayCastTest() {
    for (int i = 0; i < 3; ++i) {
      walls[i] = world.CreateObject("Wall" + std::to_string(i));
      walls[i]->SetLayer(WALL_LAYER);
      walls[i]->transform()->SetPosition({0, 2, 5.0f * float(i + 1)});
      walls[i]->AddComponent<BoxCollider>()->SetSize({4, 4, 0.5f});
    }
    world.CreateObject("Floor")->AddComponent<PlaneCollider>();
    Object* ceiling = world.CreateObject("Ceiling");
    ceiling->transform()->SetPosition({0, 10.5f, 30});
    ceiling->AddComponent<BoxCollider>()->SetSize({10, 1, 30});  // z from 15 to 45
    cast = world.CreateObject("Launcher")->AddComponent<RayCast>();
    cast->layerMask = int(LayerMask::ALL);
  }
};

TEST_F(RayCastTest, MoreHitsThanTheBufferKeepsTheNearestCastCount) {
  ASSERT_EQ(cast->hitResult.size(), 2u);  // made at creation
  EXPECT_TRUE(cast->Cast({0, 2, 0}, {0, 0, 1}));
  EXPECT_EQ(cast->hitCount, 2);
  EXPECT_EQ(cast->hitResult[0].collider->gameObject(), walls[0]);
  EXPECT_EQ(cast->hitResult[1].collider->gameObject(), walls[1]);
  EXPECT_NEAR(cast->hitPos().z, 4.75f, 1e-5f);
  EXPECT_NEAR(cast->hitNormal().z, -1, 1e-5f);
  std::vector<Vec3> points = cast->list();
  ASSERT_EQ(points.size(), 2u);
  EXPECT_NEAR(points[1].z, 9.75f, 1e-5f);

  // The direction's length does not matter: every cast is maxDistance long.
  EXPECT_TRUE(cast->Cast({0, 2, 0}, {0, 0, 10}));
  EXPECT_EQ(cast->hitCount, 2);
  EXPECT_EQ(cast->lastDirection, Vec3(0, 0, 10));
  cast->maxDistance = 8;
  EXPECT_TRUE(cast->Cast({0, 2, 0}, {0, 0, 1}));
  EXPECT_EQ(cast->hitCount, 1);

  cast->castCount = 5;  // too late: the buffer stays
  EXPECT_EQ(cast->hitResult.size(), 2u);
}

TEST_F(RayCastTest, AMissKeepsEarlierEntriesAndTheMaskFilters) {
  ASSERT_TRUE(cast->Cast({0, 2, 0}, {0, 0, 1}));
  EXPECT_FALSE(cast->Cast({0, 2, 0}, {0, 0, -1}));  // nothing behind
  EXPECT_EQ(cast->hitCount, 0);
  EXPECT_FALSE(cast->hitSomethings());
  EXPECT_EQ(cast->hitResult[0].collider->gameObject(), walls[0]);  // the buffer is not cleared

  cast->layerMask = 0;  // the default: nothing at all
  EXPECT_FALSE(cast->Cast({0, 2, 0}, {0, 0, 1}));
  cast->layerMask = int(LayerMask::Of(0));
  EXPECT_TRUE(cast->Cast({0, 2, 0}, {0, -1, 0}));  // the floor is on layer 0, the walls are not
  EXPECT_FALSE(cast->Cast({0, 2, 0}, {0, 0, 1}));

  RayCast* fresh = world.CreateObject("Default")->AddComponent<RayCast>();
  EXPECT_EQ(fresh->layerMask, 0);
  EXPECT_FALSE(fresh->Cast({0, 2, 0}, {0, 0, 1}));
  EXPECT_EQ(fresh->hitPos(), Vec3(0.0f));  // zero before any hit
}

TEST_F(RayCastTest, ReflectFollowsTheLastDirectionOfACastFromAPoint) {
  // Straight down onto the floor, then back up from the hit point.
  ASSERT_TRUE(cast->Cast({0, 5, 30}, {0, -1, 0}));
  EXPECT_NEAR(cast->hitPos().y, 0, 1e-5f);
  ASSERT_TRUE(cast->CastReflect());
  EXPECT_EQ(cast->hitResult[0].collider->gameObject()->name, "Ceiling");
  EXPECT_NEAR(cast->hitPos().y, 10, 1e-4f);
  EXPECT_NEAR(glm::distance(cast->lastDirection, Vec3(0, 1, 0)), 0, 1e-5f);

  // A cast along a ray leaves lastDirection as it was: the bounce mirrors the earlier direction.
  Vec3 d1 = glm::normalize(Vec3(0, -1, 1));
  ASSERT_TRUE(cast->Cast({0, 3, 20}, d1));
  ASSERT_TRUE(cast->Cast(Ray{{0, 5, 30}, {0, -1, 0}}));
  EXPECT_EQ(cast->lastDirection, d1);
  ASSERT_TRUE(cast->CastReflect());  // from (0, 0, 30) along (0, 1, 1)/√2: up to the ceiling at y = 10
  EXPECT_NEAR(glm::distance(cast->hitPos(), Vec3(0, 10, 40)), 0, 1e-3f);
}

TEST_F(RayCastTest, TouchRayGoesFromTheMainCameraThroughThePointer) {
  InputSystem& input = world.GetSystem<InputSystem>();
  input.SetScreenSize(800, 600);
  Object* camObject = world.CreateObject("Camera");
  camObject->tag = "MainCamera";
  camObject->transform()->SetPosition({0, 2, -10});
  camObject->AddComponent<Camera>();
  world.Step(1.0f / 60);  // the component starts and takes the camera
  ASSERT_EQ(cast->mainCamera.get(), camObject->GetComponent<Camera>());
  InputEvent e;
  e.type = InputEventType::PointerMove;
  e.position = {400, 300};  // the centre of the screen
  input.Feed(e);
  world.Step(1.0f / 60);
  Ray r = cast->touchRay();
  EXPECT_NEAR(glm::distance(r.direction, Vec3(0, 0, 1)), 0, 1e-4f);
  ASSERT_TRUE(cast->CastTouch());
  EXPECT_EQ(cast->hitResult[0].collider->gameObject(), walls[0]);
}

TEST_F(RayCastTest, AnIndexOutsideTheBufferIsLoggedNotUndefined) {
  LogCapture log;
  EXPECT_EQ((*cast)[7].point, Vec3(0.0f));
  EXPECT_EQ(log.Count("outside the buffer"), 1);
}

}  // namespace
}  // namespace sm
