/*
 * Checks camera impulses first as plain signals, evaluated from a time, a velocity and a seed, and
 * then in a stepped world. There a source starts an impulse, the rig system keeps it while it is
 * live, and the listener offsets its own object by what it feels. Time moves only through the
 * world's steps, so the expected offsets follow from the shape, its amplitude and its duration.
 * The camera has to come back to its rest position once an impulse has ended.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/world.h"
#include "platform/rig/camera_brain.h"
#include "platform/rig/impulse.h"
#include "platform/rig/rig_system.h"
#include "platform/rig/virtual_camera.h"

namespace sm {
namespace {

// Largest displacement of a signal over [from, to) seconds.
float PeakBetween(const ImpulseSignal& s, float from, float to) {
  // The signal is sampled each millisecond with a unit velocity, so the result compares directly
  // with the amplitude. The fixed seed keeps the noise shape the same from call to call.
  float peak = 0;
  for (float t = from; t < to; t += 0.001f) peak = std::max(peak, math::Magnitude(s.Evaluate(t, {0, -1, 0}, 7)));
  return peak;
}

TEST(ImpulseSignal, EveryShapePeaksEarlyAndDecaysToExactlyZero) {
  for (ImpulseShape shape : {ImpulseShape::Bump, ImpulseShape::Shake, ImpulseShape::Noise}) {
    SCOPED_TRACE(int(shape));
    ImpulseSignal s{shape, 0.5f, 0.4f, 20};
    // The end of the duration already counts as over, and the comparison is exact: a small
    // remainder would leave the camera beside its rest position.
    EXPECT_EQ(s.Evaluate(0.4f, {0, -1, 0}, 7), Vec3(0));
    EXPECT_EQ(s.Evaluate(1.0f, {0, -1, 0}, 7), Vec3(0));
    EXPECT_EQ(s.Evaluate(-0.1f, {0, -1, 0}, 7), Vec3(0));
    EXPECT_LE(PeakBetween(s, 0, 0.4f), 0.5f + 1e-4f) << "never beyond the amplitude";
  }
  ImpulseSignal bump{ImpulseShape::Bump, 0.5f, 0.4f, 20};
  // Amplitude 0.5 times a speed of 2 gives 1, and the downward velocity makes it negative.
  EXPECT_NEAR(bump.Evaluate(0.2f, {0, -2, 0}, 0).y, -1.0f, 1e-5f) << "peak at mid-way, scaled by the velocity";

  for (ImpulseShape shape : {ImpulseShape::Shake, ImpulseShape::Noise}) {
    SCOPED_TRACE(int(shape));
    ImpulseSignal s{shape, 0.5f, 0.4f, 20};
    // These are the first and the last quarter of the 0.4 seconds.
    float early = PeakBetween(s, 0, 0.1f), late = PeakBetween(s, 0.3f, 0.4f);
    EXPECT_GT(early, 0.15f);
    EXPECT_LT(late, early * 0.2f) << "decays";
    EXPECT_LT(PeakBetween(s, 0.38f, 0.4f), 0.5f * 0.01f) << "and fades out without a jump at the end";
  }
  // A squared fade gives (1 - 0.5) * (1 - 0.5) = 0.25 half-way, where a linear one would give 0.5.
  EXPECT_FLOAT_EQ(ImpulseSignal{}.Envelope(0.5f * ImpulseSignal{}.duration), 0.25f);
}

TEST(ImpulseSignal, ShakeRunsAlongTheVelocityAndNoiseIsRepeatablePerSeed) {
  ImpulseSignal shake{ImpulseShape::Shake, 1, 0.5f, 10};
  Vec3 v = shake.Evaluate(0.03f, {3, 0, 4}, 1);
  // The velocity (3, 0, 4) has length 5, so its direction is (0.6, 0, 0.8). The cross product
  // vanishes for parallel and for opposite vectors alike, so either half of the swing passes.
  EXPECT_NEAR(glm::length(glm::cross(glm::normalize(v), Vec3(0.6f, 0, 0.8f))), 0, 1e-5f);
  ImpulseSignal noise{ImpulseShape::Noise, 1, 0.5f, 10};
  EXPECT_EQ(noise.Evaluate(0.1f, {0, 1, 0}, 3), noise.Evaluate(0.1f, {0, 1, 0}, 3));
  EXPECT_NE(noise.Evaluate(0.1f, {0, 1, 0}, 3), noise.Evaluate(0.1f, {0, 1, 0}, 4));
}

// The world must stay the first member: the initializers below create their objects in it, and it
// is destroyed after the pointers and the reference into it.
struct Shake : ::testing::Test {
  World world{WorldSettings{.inMemorySettings = true}};
  Object* camera = world.CreateObject("Main Camera");
  ImpulseListener* listener = camera->AddComponent<ImpulseListener>();
  ImpulseSource* source = world.CreateObject("shaker")->AddComponent<ImpulseSource>();
  CameraRigSystem& rig = world.GetSystem<CameraRigSystem>();
  void SetUp() override {
    // With 0.2 seconds the bump peaks at 0.1, the fifth step of 0.02.
    source->signal = {ImpulseShape::Bump, 0.5f, 0.2f, 20};
    source->defaultVelocity = {0, -1, 0};
  }
};

TEST_F(Shake, TheListenerShakesOnTopOfTheRigPoseAndSettlesBackExactly) {
  Object* agent = world.CreateObject("agent");
  auto* vcam = world.CreateObject("vcam")->AddComponent<VirtualCamera>();
  vcam->follow = agent->transform();
  // Without damping the rig pose stands still between steps, so whatever moves the camera is the
  // impulse.
  vcam->framing.damping = Vec3(0);
  camera->AddComponent<CameraBrain>();
  // The rig has to place the camera once before its rest position is read.
  world.Step(0.02f);
  const Vec3 rest = camera->transform()->position();

  source->GenerateImpulse();
  float lowest = 0;
  for (int i = 0; i < 10; ++i) {
    world.Step(0.02f);
    lowest = std::min(lowest, camera->transform()->position().y - rest.y);
    EXPECT_FLOAT_EQ(camera->transform()->position().z, rest.z) << "a vertical impulse moves only y";
  }
  EXPECT_NEAR(lowest, -0.5f, 0.01f) << "the bump peaks at its amplitude";
  // The loop covered 10 * 0.02 = 0.2 seconds, and this further step carries the impulse clearly
  // past its end.
  world.Step(0.02f);
  EXPECT_EQ(camera->transform()->position(), rest);
  EXPECT_EQ(rig.liveImpulseCount(), 0u);
}

TEST_F(Shake, WithoutABrainTheObjectReturnsToRestAndNeverDrifts) {
  camera->transform()->SetPosition({1, 2, 3});
  source->signal.shape = ImpulseShape::Noise;
  source->GenerateImpulseWithForce(2);
  source->GenerateImpulse();
  bool moved = false;
  // Twelve steps last 0.24 seconds, longer than both overlapping impulses. No brain rewrites the
  // pose here, so the listener has to take its own offset out again, or the offsets would add up.
  for (int i = 0; i < 12; ++i) {
    world.Step(0.02f);
    moved = moved || camera->transform()->position() != Vec3(1, 2, 3);
  }
  EXPECT_TRUE(moved);
  EXPECT_NEAR(glm::distance(camera->transform()->position(), Vec3(1, 2, 3)), 0, 1e-6f);
}

TEST_F(Shake, SpreadChannelsAndGainShapeWhatIsFelt) {
  auto felt = [&](Vec3 where) { return rig.SampleImpulses(where, 1).y; };
  // Strength falls off linearly over the spread: 5 away leaves 1 - 5 / 10 = 0.5 of the 0.5
  // amplitude, and 12 is beyond the reach.
  source->spread = 10;
  source->transform()->SetPosition({0, 0, 0});
  source->GenerateImpulse();
  world.Step(0.1f);  // the bump's peak
  EXPECT_NEAR(felt({0, 0, 0}), -0.5f, 1e-4f);
  EXPECT_NEAR(felt({5, 0, 0}), -0.25f, 1e-4f) << "half strength half-way out";
  EXPECT_EQ(felt({12, 0, 0}), 0);
  EXPECT_EQ(rig.SampleImpulses({0, 0, 0}, 2), Vec3(0)) << "another channel hears nothing";

  listener->gain = 2;
  listener->useCameraSpace = false;
  // The gain doubles the 0.5 felt at the listener to 1.
  EXPECT_NEAR(listener->CurrentOffset().y, -1.0f, 1e-3f);
}

TEST_F(Shake, ScaledImpulsesFreezeWhileTimeIsStoppedUnlessTheyIgnoreIt) {
  source->GenerateImpulse();
  world.clock().timeScale = 0;
  // Twenty steps are 0.4 seconds of real time, twice the impulse's duration.
  for (int i = 0; i < 20; ++i) world.Step(0.02f);
  EXPECT_EQ(rig.liveImpulseCount(), 1u) << "a scaled impulse waits out the pause";

  // The flag counts for impulses made from now on. If it reached the frozen one too, both would
  // end and the count below would be 0.
  source->ignoreTimeScale = true;
  source->GenerateImpulse();
  for (int i = 0; i < 20; ++i) world.Step(0.02f);
  EXPECT_EQ(rig.liveImpulseCount(), 1u) << "the real-time one has ended";
}

}  // namespace
}  // namespace sm
