/*
 * Checks how a camera maps between world, viewport and screen, and which camera counts as the main
 * one. Each test gets its own headless world, whose input system holds the screen size that the
 * camera reads, 1080 x 1920 unless a test changes it. Screen points have their origin at the
 * bottom left with y up, and their z is the distance along the view direction, which the way back
 * to world space needs.
 */
#include "platform/render/camera.h"

#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

struct CameraTest : ::testing::Test {
  World world{test::Headless()};
  InputSystem& input = world.GetSystem<InputSystem>();
  // Angles are in degrees. The default tag makes the camera a candidate for main, so a test passes
  // "Untagged" for one that must not be preferred.
  Camera* MakeCamera(Vec3 pos, Vec3 euler = Vec3(0), const char* tag = "MainCamera") {
    Object* o = world.CreateObject("Camera");
    o->tag = tag;
    o->transform()->SetPosition(pos);
    o->transform()->SetEulerAngles(euler);
    return o->AddComponent<Camera>();
  }
};

// The default tolerance suits pixel values computed by hand to two decimals. Callers comparing
// directions or world positions pass a tighter one.
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-2f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(CameraTest, WorldToScreenMatchesHandComputedPixels) {
  // 1080 x 1920 screen, fov 60: tan(30°) = 0.577350, aspect 0.5625, so a unit at distance d spans
  // 1 / (d * 0.577350 * 0.5625) half-widths horizontally and 1 / (d * 0.577350) half-heights vertically.
  Camera* cam = MakeCamera({0, 0, -10});
  struct Case {
    Vec3 world, screen;
  } cases[] = {
      {{0, 0, 0}, {540, 960, 10}},
      {{1, 0, 0}, {706.28f, 960, 10}},   // 540 * (1 + 1/(10*0.324760))
      {{0, 2, 5}, {540, 1181.70f, 15}},  // 960 * (1 + 2/(15*0.577350))
      {{0, 0, -15}, {540, 960, -5}},     // behind the camera: negative distance
  };
  for (const Case& c : cases) ExpectNear(cam->WorldToScreenPoint(c.world), c.screen);

  // Looking straight down from 10 up: world +z is screen up.
  Camera* down = MakeCamera({0, 10, 0}, {90, 0, 0}, "Untagged");
  ExpectNear(down->WorldToScreenPoint({0, 0, 0}), {540, 960, 10});
  ExpectNear(down->WorldToScreenPoint({0, 0, 1}), {540, 1126.28f, 10});  // 960 * (1 + 1/(10*0.577350))
  ExpectNear(down->WorldToScreenPoint({1, 0, 0}), {706.28f, 960, 10});
}

TEST_F(CameraTest, ScreenSizeComesFromTheInputModel) {
  Camera* cam = MakeCamera({0, 0, -10});
  // The size changes after the camera was made, so the camera has to read it at each call and not
  // keep a copy.
  input.SetScreenSize(800, 600);
  EXPECT_EQ(cam->pixelWidth(), 800);
  EXPECT_EQ(cam->pixelHeight(), 600);
  // aspect 4/3: x half-width at distance 10 is 10 * 0.577350 * 1.3333 = 7.698
  ExpectNear(cam->WorldToScreenPoint({7.698f, 0, 0}), {800, 300, 10});
}

TEST_F(CameraTest, ScreenPointsAndRaysInvertTheProjection) {
  // Turned about all three axes and moved off the origin, so a swapped axis or wrong sign in the
  // inverse cannot cancel out.
  Camera* cam = MakeCamera({1, 2, -8}, {20, -15, 5});
  for (Vec3 p : {Vec3(0, 0, 0), Vec3(3, -1, 4), Vec3(-2, 5, 1)}) {
    Vec3 s = cam->WorldToScreenPoint(p);
    // The whole of s goes back in, depth included, because x and y alone fix only a ray, as the
    // next call shows.
    ExpectNear(cam->ScreenToWorldPoint(s), p, 1e-3f);
    Ray r = cam->ScreenPointToRay({s.x, s.y});
    Vec3 toP = p - r.origin;
    // The point lies on the ray, in front of its origin.
    ExpectNear(math::SafeNormalize(toP), r.direction, 1e-4f);
  }
  Ray centre = cam->ScreenPointToRay({540, 960});
  ExpectNear(centre.direction, cam->transform()->forward(), 1e-5f);
  // Rays start on the near plane, not at the camera. At the screen centre the two are exactly
  // nearClipPlane apart.
  EXPECT_NEAR(glm::length(centre.origin - cam->transform()->position()), cam->nearClipPlane, 1e-5f);

  cam->orthographic = true;
  cam->orthographicSize = 4;
  // The left end of the top row maps to viewport (0, 1), and the depth of 3 must survive both
  // conversions in orthographic mode too.
  ExpectNear(cam->WorldToViewportPoint(cam->ScreenToWorldPoint({0, 1920, 3})), {0, 1, 3}, 1e-4f);
}

TEST_F(CameraTest, MainCameraPrefersTheTagThenTheFirstEnabled) {
  EXPECT_EQ(Camera::Main(world), nullptr);
  Camera* first = MakeCamera({0, 0, 0}, Vec3(0), "Untagged");
  EXPECT_EQ(Camera::Main(world), first);
  Camera* tagged = MakeCamera({0, 0, 0});
  EXPECT_EQ(Camera::Main(world), tagged);
  EXPECT_EQ(Camera::main(), tagged);
  // The tag does not help a disabled camera: the choice falls back to the enabled one without it.
  tagged->SetEnabled(false);
  EXPECT_EQ(Camera::Main(world), first);
  world.Destroy(first->gameObject());
  // A frame runs between Destroy and the check, so the test does not promise that the camera is
  // gone at once. The tagged camera still exists but is disabled, which leaves none to choose.
  world.Step(0.016f);
  EXPECT_EQ(Camera::Main(world), nullptr);
}

}  // namespace
}  // namespace sm
