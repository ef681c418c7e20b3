// Shiny controllers: the sweep and blink time line, its time scale (and the refusal of one that would stop time),
// restarts, the shell's own shines, and the scrolling texture.
#include "PelluxRunTime/effects/shiny.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"

namespace sm {
namespace {

struct ShinyTest : ::testing::Test {
  World world{WorldSettings{.inMemorySettings = true, .fixedDeltaTime = 1.0f / 64}};
  float t = 0;  // seconds since the first Shine / Blink
  static constexpr float DT = 0.01f;

  template <class T>
  T* Make(const char* name = "shine") {
    Object* o = world.CreateObject(name);
    o->AddComponent<MeshRenderer>();
    return o->AddComponent<T>();
  }
  /// Runs frames until `until` seconds have passed since t = 0 (frames land 5 ms off any stated instant).
  void RunTo(float until) {
    while (t + DT * 0.5f < until) {
      world.Step(DT);
      t += DT;
    }
  }
};

TEST_F(ShinyTest, ShinyAndBlinkFollowsTheStatedTimeLine) {
  auto* s = Make<ShinyShader>();
  world.Step(DT);  // started: hidden
  EXPECT_FALSE(s->gameObject()->activeSelf());
  s->ShinyAndBlink();
  EXPECT_TRUE(s->gameObject()->activeSelf());
  RunTo(0.155f);
  EXPECT_GT(s->edgeEnd(), s->edgeStart()) << "the second edge runs ahead: a band is open";
  EXPECT_GT(s->edgeStart(), 0.0f);
  EXPECT_LT(s->edgeEnd(), 1.0f);
  RunTo(0.295f);
  EXPECT_TRUE(s->gameObject()->activeSelf());
  RunTo(0.305f);
  EXPECT_FALSE(s->gameObject()->activeSelf()) << "hidden at 0.3 s";
  RunTo(0.435f);
  EXPECT_FALSE(s->gameObject()->activeSelf());
  RunTo(0.445f);
  EXPECT_TRUE(s->gameObject()->activeSelf()) << "the blink shows at 0.44 s";
  EXPECT_EQ(s->edgeStart(), 0.0f);
  EXPECT_EQ(s->edgeEnd(), 1.0f);
  RunTo(0.575f);
  EXPECT_EQ(s->edgeStart(), 0.0f) << "held until 0.58 s";
  EXPECT_EQ(s->edgeEnd(), 1.0f);
  RunTo(0.7f);
  EXPECT_GT(s->edgeStart(), 0.3f) << "rushing in (ease-out)";
  EXPECT_LT(s->edgeEnd(), 0.7f);
  RunTo(1.015f);
  EXPECT_TRUE(s->gameObject()->activeSelf());
  RunTo(1.045f);  // frames quantise each of the three waits by up to one frame
  EXPECT_NEAR(s->edgeStart(), ShinyShaderBase::blinkMidPos, 1e-5f);
  EXPECT_NEAR(s->edgeEnd(), ShinyShaderBase::blinkMidPos, 1e-5f);
  EXPECT_FALSE(s->gameObject()->activeSelf()) << "met at 0.5 by 1.03 s and hidden";
}

TEST_F(ShinyTest, TimeScaleTwoHalvesTheSweepAndASecondShineRestartsBothEdges) {
  auto* s = Make<ShinyShader>();
  auto* again = Make<ShinyShader>("again");
  world.Step(DT);  // both started (and hidden)
  s->timeScale = 2;
  s->Shine();
  RunTo(0.145f);
  EXPECT_TRUE(s->gameObject()->activeSelf());
  RunTo(0.155f);
  EXPECT_FALSE(s->gameObject()->activeSelf()) << "0.15 s";

  t = 0;
  again->Shine();
  RunTo(0.2f);
  again->Shine();
  EXPECT_EQ(again->edgeStart(), 0.0f);
  EXPECT_EQ(again->edgeEnd(), 0.0f);
  RunTo(0.495f);
  EXPECT_TRUE(again->gameObject()->activeSelf()) << "the first sweep's end no longer hides it";
  RunTo(0.505f);
  EXPECT_FALSE(again->gameObject()->activeSelf());
}

TEST_F(ShinyTest, BlinkAloneShowsTheWholeBandAtOnceAndClosesAfterTheDelay) {
  auto* s = Make<ShinyShader>();
  world.Step(DT);
  s->Blink();
  EXPECT_TRUE(s->gameObject()->activeSelf());
  EXPECT_EQ(s->edgeStart(), 0.0f);
  EXPECT_EQ(s->edgeEnd(), 1.0f);
  RunTo(0.135f);
  EXPECT_EQ(s->edgeEnd(), 1.0f);
  RunTo(0.6f);
  EXPECT_FALSE(s->gameObject()->activeSelf());
}

// A time scale of 0 makes every duration infinite: the band would never close and the object never hide.
TEST_F(ShinyTest, ATimeScaleOfZeroOrLessIsRefusedOnceAndTheLastValidOneKept) {
  auto* s = Make<ShinyShader>();
  s->SetTimeScale(2);
  LogCapture log;
  s->timeScale = 0;  // written into the field, as content or a script may
  s->Shine();
  EXPECT_EQ(s->timeScale, 2.0f);
  s->SetTimeScale(-1);
  EXPECT_EQ(s->timeScale, 2.0f);
  size_t errors = 0;
  for (const auto& line : log.Lines()) errors += line.level == LogLevel::Error;
  EXPECT_EQ(errors, 2u) << "one line per refused value";
  EXPECT_NE(log.Lines().front().Text().find("timeScale"), std::string::npos);
  RunTo(0.155f);
  EXPECT_FALSE(s->gameObject()->activeSelf()) << "the sweep ran at the kept scale 2";
}

TEST_F(ShinyTest, AShellShinesByItselfOnlyWhenAskedAndStaysShown) {
  auto* quiet = Make<ShinyShell>("quiet");
  auto* busy = Make<ShinyShell>("busy");
  busy->autoShine = true;
  busy->shineDelay = 1;
  quiet->SetTexOffset(0.5f);
  busy->SetTexOffset(0.5f);
  RunTo(1.2f);  // the busy shell is 0.2 s into its first shine
  EXPECT_GT(busy->texOffset(), busy->offsetStart);
  EXPECT_LT(busy->texOffset(), busy->offsetEnd);
  RunTo(1.5f);
  EXPECT_NEAR(busy->texOffset(), busy->offsetEnd, 1e-5f);
  EXPECT_TRUE(busy->gameObject()->activeSelf());
  RunTo(10);
  EXPECT_EQ(quiet->texOffset(), 0.5f) << "never shone";
  EXPECT_FALSE(quiet->mainRenderer->sharedMaterial() == nullptr);
}

TEST_F(ShinyTest, AMovingTextureAtHalfAUnitPerSecondHasMovedOneUnitAfterTwoSeconds) {
  Object* o = world.CreateObject("belt");
  auto* r = o->AddComponent<MeshRenderer>();
  auto* m = o->AddComponent<MovingTexture>();
  m->mainRenderer = Ref<Renderer>(r);
  m->offset = {0.5f, 0};
  world.Step(1.0f / 64);  // starts (physics steps reach a component once it has started)
  ASSERT_EQ(r->material()->GetTextureOffset(BASE_MAP).x, 0.0f);
  for (int i = 0; i < 128; ++i) world.Step(1.0f / 64);  // two seconds in binary-exact steps
  EXPECT_NEAR(r->material()->GetTextureOffset(BASE_MAP).x, 1.0f, 1e-4f);
  EXPECT_NEAR(r->material()->GetTextureOffset(BASE_MAP).y, 0.0f, 1e-6f);
  EXPECT_TRUE(r->hasOwnMaterial());
}

}  // namespace
}  // namespace sm
