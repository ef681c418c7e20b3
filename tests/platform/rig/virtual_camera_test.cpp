/*
 * Steps a small world to check how virtual cameras drive the real one. Each virtual camera works
 * out a pose from its follow and look-at targets, and the brain on the camera object picks the
 * live one and passes its pose and lens on. Changes made to targets, priorities or lenses show on
 * the camera after the next step, which is why the tests step before they read. Damping is checked
 * against an exponential that leaves 1% of the distance after the damping time. A separate test
 * covers the weights and the order of post-process volumes.
 */
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/rig/camera_brain.h"
#include "platform/rig/post_process_volume.h"
#include "platform/rig/rig_system.h"
#include "platform/rig/virtual_camera.h"

namespace sm {
namespace {

// The world comes first because the other members are created in it. The brain sits on the camera
// object, so the camera's transform is where the live pose arrives.
struct Rig : ::testing::Test {
  World world{WorldSettings{.inMemorySettings = true}};
  Object* target = world.CreateObject("agent");
  Object* camera = world.CreateObject("Main Camera");
  CameraBrain* brain = camera->AddComponent<CameraBrain>();

  // With the target at the origin and a distance of 10, the camera settles at z = -10. A damping
  // of zero makes it arrive within one step, which suits tests that are not about motion.
  VirtualCamera* MakeVcam(int priority, Vec3 damping = Vec3(1)) {
    Object* o = world.CreateObject("vcam");
    auto* v = o->AddComponent<VirtualCamera>();
    v->priority = priority;
    v->follow = target->transform();
    v->framing.cameraDistance = 10;
    v->framing.damping = damping;
    return v;
  }
  void Run(float seconds, float dt = 0.02f) {
    // Adding 0.5 rounds to the nearest step count. Plain truncation would lose a step whenever the
    // float division lands just under a whole number.
    for (int i = 0; i < int(seconds / dt + 0.5f); ++i) world.Step(dt);
  }
};

TEST_F(Rig, FramingSnapsFirstThenDampsToOnePercentInTheDampingTime) {
  MakeVcam(10, Vec3(1, 1, 1));
  // This step has to come before the target moves: the first update snaps, and damping applies
  // from then on.
  world.Step(0.02f);
  EXPECT_NEAR(camera->transform()->position().z, -10, 1e-4f) << "first frame snaps behind the target";
  EXPECT_NEAR(camera->transform()->position().x, 0, 1e-4f);

  target->transform()->SetPosition({10, 0, 0});
  // What remains is 0.01^(t / damping). After 0.5 of 1 second that is 0.1, so 1 of the 10 units is
  // left; after the full second it is 0.01, so 0.1 is left.
  Run(0.5f);
  EXPECT_NEAR(camera->transform()->position().x, 9.0f, 1e-3f) << "half the damping time leaves 10%";
  Run(0.5f);
  EXPECT_NEAR(camera->transform()->position().x, 9.9f, 1e-3f) << "the damping time leaves 1%";
  EXPECT_NEAR(camera->transform()->position().z, -10, 1e-4f);
}

TEST_F(Rig, DampingDoesNotDependOnTheFrameRate) {
  VirtualCamera* v = MakeVcam(10, Vec3(0.4f));
  world.Step(0.02f);
  target->transform()->SetPosition({0, 4, 0});
  // Thirty steps of 0.01 here are set against six of 0.05 below. Both should leave 0.01^(0.3 /
  // 0.4), about 3%, of the 4 units.
  Run(0.3f, 1.0f / 100);
  float fine = v->transform()->position().y;
  target->transform()->SetPosition({0, 0, 0});
  // The snap drops the lag of the first run, so the second starts from rest at y = 0 like the
  // first did.
  v->SnapNextUpdate();
  world.Step(0.02f);
  target->transform()->SetPosition({0, 4, 0});
  Run(0.3f, 1.0f / 20);
  EXPECT_NEAR(v->transform()->position().y, fine, 1e-3f);
}

TEST_F(Rig, DistanceAndFieldOfViewAreReadAndWritten) {
  VirtualCamera* v = MakeVcam(10, Vec3(0));
  v->SetFieldOfView(35);
  v->SetCameraDistance(4);
  v->lens.nearClipPlane = 0.5f;
  world.Step(0.02f);
  EXPECT_FLOAT_EQ(v->fieldOfView(), 35);
  EXPECT_FLOAT_EQ(v->cameraDistance(), 4);
  EXPECT_FLOAT_EQ(brain->lens().fieldOfView, 35) << "the brain hands the live lens on";
  EXPECT_FLOAT_EQ(brain->lens().nearClipPlane, 0.5f) << "setting the field of view leaves the rest";
  EXPECT_NEAR(camera->transform()->position().z, -4, 1e-4f);
  // The setter clamps at once: no step is needed before the value reads 179.
  v->SetFieldOfView(500);
  EXPECT_FLOAT_EQ(v->fieldOfView(), 179);

  LogCapture log;
  v->body = BodyMode::None;
  EXPECT_EQ(v->framingStage(), nullptr);
  // With the framing stage off, the setter logs and changes nothing, so the distance is still 4
  // and not 8 when the stage comes back.
  v->SetCameraDistance(8);
  EXPECT_EQ(log.Count("has no framing stage"), 1);
  v->body = BodyMode::Framing;
  EXPECT_FLOAT_EQ(v->cameraDistance(), 4);
}

TEST_F(Rig, TheLiveLensReachesTheRenderCameraOnTheBrainsObject) {
  auto* cam = camera->AddComponent<Camera>();
  VirtualCamera* v = MakeVcam(10, Vec3(0));
  v->lens.fieldOfView = 42;
  v->lens.orthographic = true;
  v->lens.orthographicSize = 3;
  v->lens.farClipPlane = 80;
  // A single step is enough for the lens to pass from the virtual camera through the brain to the
  // render camera.
  world.Step(0.02f);
  EXPECT_FLOAT_EQ(cam->fieldOfView, 42);
  EXPECT_TRUE(cam->orthographic);
  EXPECT_FLOAT_EQ(cam->orthographicSize, 3);
  EXPECT_FLOAT_EQ(cam->farClipPlane, 80);
  EXPECT_NEAR(glm::distance(cam->transform()->position(), v->transform()->position()), 0, 1e-6f);
}

TEST_F(Rig, AimTurnsTowardTheLookAtTargetWithDamping) {
  VirtualCamera* v = MakeVcam(10);
  // Without a follow target, framing does not move the virtual camera, so the position set below
  // holds and aiming alone is at work.
  v->follow.reset();
  v->lookAt = target->transform();
  v->aim.damping = 1;
  v->transform()->SetPosition({0, 0, -10});
  world.Step(0.02f);
  EXPECT_LT(math::Angle(camera->transform()->forward(), Vec3(0, 0, 1)), 0.01f) << "snapped onto the target";

  target->transform()->SetPosition({10, 0, 0});  // now 45 degrees to the right
  Run(1);
  // From the camera at (0, 0, -10) to the target at (10, 0, 0) is (10, 0, 10).
  Vec3 toTarget = glm::normalize(Vec3(10, 0, 10));
  EXPECT_NEAR(math::Angle(camera->transform()->forward(), toTarget), 0.45f, 0.02f) << "1% of 45 degrees left";
}

TEST_F(Rig, TheHighestPriorityCameraIsLiveAndTiesGoToTheLastEnabled) {
  VirtualCamera* low = MakeVcam(5, Vec3(0));
  VirtualCamera* high = MakeVcam(20, Vec3(0));
  // The different distance tells from the camera's z alone which virtual camera is live.
  high->framing.cameraDistance = 3;
  world.Step(0.02f);
  EXPECT_EQ(brain->activeCamera(), high);
  EXPECT_TRUE(high->isLive());
  EXPECT_NEAR(camera->transform()->position().z, -3, 1e-4f);

  high->SetEnabled(false);
  world.Step(0.02f);
  EXPECT_EQ(brain->activeCamera(), low);
  EXPECT_NEAR(camera->transform()->position().z, -10, 1e-4f);

  // The camera with priority 20 is still disabled, so the two with priority 5 compete and the
  // newer one wins.
  VirtualCamera* tie = MakeVcam(5, Vec3(0));
  world.Step(0.02f);
  EXPECT_EQ(brain->activeCamera(), tie);
}

// Moves the target in LateUpdate: the rig must still see this frame's position.
class LateMover : public Component {
  SM_COMPONENT(LateMover, Component)
  Ref<Transform> target;
  void LateUpdate() override { target->SetPosition(target->position() + Vec3(1, 0, 0)); }
};

TEST_F(Rig, TheRigRunsAfterLateUpdate) {
  MakeVcam(10, Vec3(0));
  world.CreateObject("mover")->AddComponent<LateMover>()->target = target->transform();
  // The target moves 1 in each step, so it stands at 2 after the second. A rig that ran before
  // LateUpdate would have left the camera at 1.
  world.Step(0.02f);
  world.Step(0.02f);
  EXPECT_FLOAT_EQ(target->transform()->position().x, 2);
  EXPECT_FLOAT_EQ(camera->transform()->position().x, 2);
}

TEST_F(Rig, WithoutAVirtualCameraTheCameraIsLeftAloneWithTheDefaultLens) {
  brain->defaultLens.fieldOfView = 50;
  // The fixture added the brain before the default lens was changed, so Awake is called by hand to
  // take the new value up.
  brain->Awake();
  camera->transform()->SetPosition({1, 2, 3});
  world.Step(0.02f);
  EXPECT_EQ(camera->transform()->position(), Vec3(1, 2, 3));
  EXPECT_FLOAT_EQ(brain->lens().fieldOfView, 50);
  EXPECT_EQ(brain->activeCamera(), nullptr);
}

TEST(PostProcessVolume, GlobalAndLocalWeights) {
  World world(WorldSettings{.inMemorySettings = true});
  auto* global = world.CreateObject("global")->AddComponent<PostProcessVolume>();
  global->SetWeight(0.6f);
  auto* local = world.CreateObject("local")->AddComponent<PostProcessVolume>();
  local->isGlobal = false;
  // A size of 2 reaches 1 from the centre. At x = 2 the point is 1 outside, half of the blend
  // distance of 2, which gives 0.5; at x = 4 it is 3 outside, past the blend, which gives 0.
  local->size = Vec3(2);
  local->blendDistance = 2;
  local->priority = 5;
  // A global volume ignores the position, so 100 units away it still has its full weight.
  EXPECT_FLOAT_EQ(global->EffectiveWeight({100, 0, 0}), 0.6f);
  EXPECT_FLOAT_EQ(local->EffectiveWeight({0.5f, 0, 0}), 1) << "inside the box";
  EXPECT_FLOAT_EQ(local->EffectiveWeight({2, 0, 0}), 0.5f) << "halfway through the blend distance";
  EXPECT_FLOAT_EQ(local->EffectiveWeight({4, 0, 0}), 0);
  // Weights are held to at most 1.
  global->SetWeight(7);
  EXPECT_FLOAT_EQ(global->weight, 1);
  std::vector<PostProcessVolume*> all;
  PostProcessVolume::Collect(world, all);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all.back(), local) << "higher priority last";
}

}  // namespace
}  // namespace sm
