// Flickers: the flip time line, repeats and restarts, what each kind shows on and off, paused time, and a zero count.
#include "PelluxRunTime/effects/flicker.h"

#include <gtest/gtest.h>

#include "platform/core/object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/render/ui/graphic.h"

namespace sm {
namespace {

const Color RED{1, 0, 0, 1};
const Color BLUE{0, 0, 1, 1};

struct FlickerTest : ::testing::Test {
  World world{WorldSettings{.inMemorySettings = true}};
  static constexpr float DT = 0.05f;  // samples land between flips (0.05, 0.15, ...), never on one
  MeshRenderer* renderer = nullptr;
  std::shared_ptr<Material> shared = std::make_shared<Material>("Shared");
  int done = 0;

  ~FlickerTest() override { Time::SetTimeScale(1); }

  ColorFlicker* MakeColorFlicker(ColorFlickerType type = ColorFlickerType::Color) {
    Object* o = world.CreateObject("target");
    renderer = o->AddComponent<MeshRenderer>();
    shared->SetColor(BASE_COLOR, RED);
    renderer->SetSharedMaterial(shared);
    auto* f = o->AddComponent<ColorFlicker>();
    f->mainRenderer = Ref<Renderer>(renderer);
    f->type = type;
    f->toColor = BLUE;
    f->callback = [this] { ++done; };
    return f;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(DT);
  }
  Color Base() { return renderer->material()->GetColor(BASE_COLOR); }
};

TEST_F(FlickerTest, DefaultsAreOnAtZeroAndTwoTenthsOffAtOneAndThreeTenthsWithTheCallbackAtThreeTenths) {
  ColorFlicker* f = MakeColorFlicker();
  Frames(1);  // started: the off look is stored
  f->Blink();
  Frames(1);  // 0.05
  EXPECT_EQ(Base(), BLUE);
  Frames(2);  // 0.15
  EXPECT_EQ(Base(), RED);
  Frames(2);  // 0.25
  EXPECT_EQ(Base(), BLUE);
  EXPECT_EQ(done, 0);
  Frames(2);  // 0.35
  EXPECT_EQ(Base(), RED);
  EXPECT_EQ(done, 1);
  Frames(10);
  EXPECT_EQ(Base(), RED);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(shared->GetColor(BASE_COLOR), RED) << "the shared material never flickers";
}

TEST_F(FlickerTest, OneTimeIsOnThenOffAfterOneDurationWithTheCallbackThen) {
  ColorFlicker* f = MakeColorFlicker();
  f->times = 1;
  f->Blink();
  Frames(1);
  EXPECT_EQ(Base(), BLUE);
  EXPECT_EQ(done, 0);
  Frames(2);
  EXPECT_EQ(Base(), RED);
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(f->flickerTween.isNotTweening());
}

// 2·0 − 1 would be an endless repeat while the completion fired at once: the target would flicker for ever.
TEST_F(FlickerTest, ZeroOrNegativeTimesFlipNothingAndReportDoneOnce) {
  for (int times : {0, -3}) {
    done = 0;
    ColorFlicker* f = MakeColorFlicker();
    f->times = times;
    f->Blink();
    EXPECT_EQ(done, 1) << times;
    for (int i = 0; i < 20; ++i) {
      Frames(1);
      ASSERT_EQ(Base(), RED) << times << " at frame " << i;
    }
    EXPECT_EQ(done, 1) << times;
    EXPECT_FALSE(f->stateOn);
    EXPECT_TRUE(f->flickerTween.isNotTweening());
  }
}

TEST_F(FlickerTest, ASecondBlinkIsIgnoredOrRestartsPerResetWhenStart) {
  ColorFlicker* f = MakeColorFlicker();
  f->Blink();
  Frames(3);  // 0.15: off between the two flashes
  f->Blink();
  EXPECT_EQ(done, 0) << "ignored";
  Frames(4);  // 0.35: the first flicker's own end
  EXPECT_EQ(done, 1);
  EXPECT_EQ(Base(), RED);

  f->resetWhenStart = true;
  f->Blink();  // every start resets first, which reports
  done = 0;
  Frames(1);  // on
  EXPECT_EQ(Base(), BLUE);
  f->Blink();  // restarts: the reset reports, shows off at once and begins again
  EXPECT_EQ(done, 1);
  EXPECT_EQ(Base(), RED);
  Frames(1);
  EXPECT_EQ(Base(), BLUE);
  Frames(6);  // 0.35 after the restart
  EXPECT_EQ(done, 2);
  EXPECT_EQ(Base(), RED);
}

TEST_F(FlickerTest, ScaleAlphaEmissionModelAndCanvasShowTheirOnLooks) {
  // Scale 2 with the target 1.2 alternates between 2.4 and 2.
  Object* o = world.CreateObject("scaled");
  o->transform()->SetLocalScale(Vec3(2));
  auto* sf = o->AddComponent<ScaleFlicker>();
  sf->mainRenderer = Ref<Transform>(o->transform());
  sf->Blink();
  Frames(1);
  EXPECT_NEAR(o->transform()->localScale().x, 2.4f, 1e-5f);
  Frames(2);
  EXPECT_EQ(o->transform()->localScale(), Vec3(2));
  Frames(2);
  EXPECT_NEAR(o->transform()->localScale().y, 2.4f, 1e-5f);
  Frames(2);
  EXPECT_EQ(o->transform()->localScale(), Vec3(2));

  // Alpha 0: the object vanishes and comes back without a change of colour.
  ColorFlicker* alpha = MakeColorFlicker(ColorFlickerType::Alpha);
  alpha->toAlpha = 0;
  alpha->Blink();
  Frames(1);
  EXPECT_EQ(Base(), Color(1, 0, 0, 0));
  Frames(2);
  EXPECT_EQ(Base(), RED);

  // Emission on a material that has none: off is no glow (black), not the white a missing colour reads as.
  ColorFlicker* glow = MakeColorFlicker(ColorFlickerType::Emission);
  glow->Blink();
  Frames(1);
  EXPECT_EQ(renderer->material()->GetColor(EMISSION_COLOR), Color(2, 2, 2, 2));
  Frames(2);
  EXPECT_EQ(renderer->material()->GetColor(EMISSION_COLOR), Color(0, 0, 0, 1));
  EXPECT_EQ(Base(), RED);

  // A visible model is hidden while on.
  Object* model = world.CreateObject("model");
  auto* mf = world.CreateObject("driver")->AddComponent<ModelFlicker>();
  mf->go = Ref<Object>(model);
  mf->Blink();
  Frames(1);
  EXPECT_FALSE(model->activeSelf());
  Frames(2);
  EXPECT_TRUE(model->activeSelf());

  auto* image = world.CreateObject("image")->AddComponent<Image>();
  image->color = RED;
  auto* cf = image->gameObject()->AddComponent<CanvasFlicker>();
  cf->mainRenderer = Ref<Image>(image);
  cf->toColor = BLUE;
  cf->Blink();
  Frames(1);
  EXPECT_EQ(image->color, BLUE);
  Frames(2);
  EXPECT_EQ(image->color, RED);
}

TEST_F(FlickerTest, OnUnscaledTimeWithTheGamePausedTheFlipsEndOffWhileTheCallbackWaits) {
  ColorFlicker* f = MakeColorFlicker();
  f->ignoreTimeScale = true;
  Time::SetTimeScale(0);
  f->Blink();
  Frames(1);
  EXPECT_EQ(Base(), BLUE);
  Frames(10);
  EXPECT_EQ(Base(), RED);
  EXPECT_FALSE(f->stateOn);
  EXPECT_EQ(done, 0) << "the completion runs on game time";
  Time::SetTimeScale(1);
  Frames(7);
  EXPECT_EQ(done, 1);
}

TEST_F(FlickerTest, ResetShowsOffAtOnceAndReportsEvenWhenIdle) {
  ColorFlicker* f = MakeColorFlicker();
  f->Reset();
  EXPECT_EQ(done, 1);
  f->Blink();
  Frames(1);
  f->Reset();
  EXPECT_EQ(Base(), RED);
  EXPECT_EQ(done, 2);
  Frames(10);
  EXPECT_EQ(Base(), RED);
  EXPECT_EQ(done, 2) << "the cancelled completion never runs";
}

}  // namespace
}  // namespace sm
