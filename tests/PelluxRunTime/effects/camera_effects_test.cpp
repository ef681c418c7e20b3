// ScreenShake and DollyZoom.
#include <gtest/gtest.h>

#include <cmath>

#include "PelluxRunTime/effects/dolly_zoom.h"
#include "PelluxRunTime/effects/screen_shake.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/rig/impulse.h"
#include "platform/rig/rig_system.h"
#include "platform/rig/virtual_camera.h"

namespace sm {
namespace {

// ---- screen shake -----------------------------------------------------------------------------------------

struct Shaker : ::testing::Test {
  World world{WorldSettings{.inMemorySettings = true}};

  /// A shaker whose three sources use channels 1, 2 and 4 (times `channelScale`), so each shake can be told
  /// apart.
  ScreenShake* NewShaker(const char* name, int channelScale = 1) {
    Object* o = world.CreateObject(name);
    auto* shake = o->AddComponent<ScreenShake>();
    Ref<ImpulseSource>* slots[] = {&shake->sourceLight, &shake->sourceMedium, &shake->sourceHeavy};
    // The slots run light, medium, heavy, so i = 0, 1, 2 gives channels 1, 2, 4; a scale of 8
    // gives 8, 16, 32, clear of the first set.
    for (int i = 0; i < 3; ++i) {
      auto* src = world.CreateObject("source")->AddComponent<ImpulseSource>();
      src->signal = {ImpulseShape::Bump, 1, 1, 20};
      src->channel = (1 << i) * channelScale;
      *slots[i] = src;
    }
    return shake;
  }
  /// Channels that have a live impulse felt now.
  int FeltChannels() {
    // Time moves on 0.1 s before sampling, so calling this also ages the impulses already live.
    world.Step(0.1f);
    int felt = 0;
    for (int ch = 1; ch <= 32; ch <<= 1)
      if (math::Magnitude(world.GetSystem<CameraRigSystem>().SampleImpulses(Vec3(0), ch)) > 1e-4f) felt |= ch;
    return felt;
  }
};

TEST_F(Shaker, EachStaticShakeFiresItsOwnSourceAndNothingHappensWithoutAShaker) {
  ScreenShake::LightShake();  // no shaker in this world
  ScreenShake::HeavyShake();
  EXPECT_EQ(world.GetSystem<CameraRigSystem>().liveImpulseCount(), 0u);

  NewShaker("shaker");
  ScreenShake::LightShake();
  EXPECT_EQ(FeltChannels(), 1);
  // The light impulse is still live here, so the expected mask grows with each shake instead of
  // being replaced.
  ScreenShake::MediumShake();
  EXPECT_EQ(FeltChannels(), 1 | 2);
  ScreenShake::HeavyShake();
  EXPECT_EQ(FeltChannels(), 1 | 2 | 4);
}

TEST_F(Shaker, TheLastShakerCreatedWinsAndTheOlderComponentIsDestroyed) {
  ScreenShake* first = NewShaker("first");
  ScreenShake* second = NewShaker("second", 8);
  EXPECT_EQ(ScreenShake::instance.get(), second);
  EXPECT_TRUE(first->isDestroying());
  Ref<Object> firstObject(first->gameObject());
  world.Step(0.1f);
  EXPECT_TRUE(firstObject) << "only the component goes";
  // A mask of 8 proves the call went to the second shaker; the first one's light source would have
  // answered on channel 1.
  ScreenShake::LightShake();
  EXPECT_EQ(FeltChannels(), 8) << "the second shaker's light source";
}

TEST_F(Shaker, AnUnassignedSourceIsReportedAndShakesNothing) {
  ScreenShake* shake = NewShaker("shaker");
  // The other two sources stay assigned, so the zero count below also shows that neither of them
  // stands in for the missing one.
  shake->sourceMedium.reset();
  LogCapture log;
  ScreenShake::MediumShake();
  EXPECT_EQ(log.Count("effects: ScreenShake on 'shaker' has no sourceMedium"), 1);
  EXPECT_EQ(world.GetSystem<CameraRigSystem>().liveImpulseCount(), 0u);
}

// ---- dolly zoom -------------------------------------------------------------------------------------------

struct Dolly : ::testing::Test {
  World world{WorldSettings{.inMemorySettings = true}};
  // Members are built in the order they are declared, so world must come before cam, and cam
  // before the two components.
  Object* cam = world.CreateObject("vcam");
  VirtualCamera* vcam = cam->AddComponent<VirtualCamera>();
  DollyZoom* zoom = cam->AddComponent<DollyZoom>();

  /// The invariant every operation keeps, on the fields and on the camera.
  void ExpectFramedWidth(float width) {
    // Framed width is 2 * distance * tan(half the field of view): 2 * 4.3301 * tan(30 degrees) =
    // 5.
    EXPECT_NEAR(2 * zoom->distance * std::tan(zoom->fieldOfView * DEG2RAD / 2), width, 1e-3f);
    EXPECT_NEAR(vcam->fieldOfView(), zoom->fieldOfView, 1e-4f);
    EXPECT_NEAR(vcam->cameraDistance(), zoom->distance, 1e-4f);
  }
};

// For a width of 5, 60 degrees needs a distance of 5 / (2 tan 30) = 4.3301, and a distance of 10
// needs 2 atan(0.25) = 28.0725 degrees. A request for 0 degrees is solved with the 1 degree the
// lens takes, hence 286.4716.
TEST_F(Dolly, TradesFieldOfViewAgainstDistanceAtConstantWidth) {
  struct Case {
    const char* what;
    void (*apply)(DollyZoom*);
    float fieldOfView, distance;
  } cases[] = {
      {"SetFieldOfView(60)", [](DollyZoom* z) { z->SetFieldOfView(60); }, 60, 4.3301f},
      {"SetDistance(10)", [](DollyZoom* z) { z->SetDistance(10); }, 28.0725f, 10},
      {"SetFieldOfView(0): the lens takes 1", [](DollyZoom* z) { z->SetFieldOfView(0); }, 1, 286.4716f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zoom->width = 5;
    c.apply(zoom);
    EXPECT_NEAR(zoom->fieldOfView, c.fieldOfView, 1e-3f);
    EXPECT_NEAR(zoom->distance, c.distance, 2e-3f);
    ExpectFramedWidth(5);
  }
}

TEST_F(Dolly, ADistanceOfZeroIsRaisedToTheWidestLensInsteadOfAHalfTurnView) {
  zoom->width = 5;
  LogCapture log;
  // Distance 0 would ask for 2 atan(infinity) = 180 degrees. Held at the widest lens, a width of 5
  // puts the camera about 0.022 away, which keeps the width formula valid.
  zoom->SetDistance(0);
  EXPECT_FLOAT_EQ(zoom->fieldOfView, DollyZoom::MAX_FIELD_OF_VIEW);
  EXPECT_GT(zoom->distance, 0.0f);
  ExpectFramedWidth(5);
  EXPECT_EQ(log.Count("effects: DollyZoom on 'vcam': distance 0 would need a field of view beyond 179"), 1);
  zoom->SetDistance(-3);
  EXPECT_FLOAT_EQ(zoom->fieldOfView, DollyZoom::MAX_FIELD_OF_VIEW);
  ExpectFramedWidth(5);
}

TEST_F(Dolly, StoreWidthReadsTheCamera) {
  // The stored width is 2 * 10 * tan(30 degrees) = 11.547; at 30 degrees that width needs a
  // distance of 11.547 / (2 tan 15) = 21.547.
  vcam->SetFieldOfView(60);
  vcam->SetCameraDistance(10);
  zoom->StoreWidth();
  EXPECT_FLOAT_EQ(zoom->fieldOfView, 60);
  EXPECT_FLOAT_EQ(zoom->distance, 10);
  EXPECT_NEAR(zoom->width, 11.547f, 1e-3f);
  zoom->SetFieldOfView(30);  // zooms in while the camera backs off
  EXPECT_NEAR(zoom->distance, 21.547f, 1e-3f);
  ExpectFramedWidth(11.547f);
}

TEST_F(Dolly, WithoutAFramingStageNothingChanges) {
  // Without a framing stage there is no camera distance to trade against, so both calls below
  // report and leave the fields and the camera as they were, which accounts for the two log lines.
  vcam->body = BodyMode::None;
  LogCapture log;
  zoom->SetFieldOfView(45);
  zoom->StoreWidth();
  EXPECT_EQ(zoom->distance, 0.0f);
  EXPECT_EQ(zoom->width, 5.0f);
  EXPECT_EQ(vcam->fieldOfView(), 60.0f);
  EXPECT_EQ(log.Count("has no framing stage; nothing changed"), 2);

  Object* bare = world.CreateObject("bare");
  auto* lone = bare->AddComponent<DollyZoom>();
  lone->SetDistance(3);
  EXPECT_EQ(log.Count("DollyZoom.ChangeDistance on 'bare': no VirtualCamera on this object"), 1);
}

}  // namespace
}  // namespace sm
