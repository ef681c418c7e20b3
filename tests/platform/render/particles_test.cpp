#include <gtest/gtest.h>

#include "platform/content/content.h"
#include "platform/render/particle_presets.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_types.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

constexpr float DT = 1.0f / 60.0f;
const Color PINK{0.925f, 0.251f, 0.478f, 1};

struct ParticlesTest : ::testing::Test {
  World world{test::Headless()};
  ParticleSystem* MakeSplashTemplate() {
    Object* t = world.CreateTemplate("Splash");
    auto* ps = t->AddComponent<ParticleSystem>();
    ApplySplashPreset(*ps);
    return ps;
  }
};

TEST_F(ParticlesTest, ClonedBurstTakesTheStartColourSetAfterCloning) {
  ParticleSystem* tmpl = MakeSplashTemplate();
  // As the merge feedback does: clone, set the start colour, play.
  ParticleSystem* ps = world.Instantiate(*tmpl, Vec3(2, 1, 0), math::IDENTITY);
  ps->SetStartColor(PINK);
  ps->Play();                         // already playing (play on awake): no second burst
  EXPECT_EQ(ps->particleCount(), 0);  // emitted by the frame's simulation step
  world.Step(DT);
  ASSERT_EQ(ps->particleCount(), tmpl->burstCount);
  const ParticleBuffer& b = ps->particles();
  for (size_t i = 0; i < b.count; ++i) {
    EXPECT_EQ(b.startColor[i], PINK);
    EXPECT_LT(glm::length(b.position[i] - Vec3(2, 1, 0)), tmpl->shapeRadius + 1e-4f);
    EXPECT_GT(b.velocity[i].y, -1e-4f);  // the hemisphere is turned up
  }
  EXPECT_EQ(tmpl->particleCount(), 0);  // the template never plays

  test::Run(world, 10);
  EXPECT_EQ(ps->particleCount(), tmpl->burstCount);  // no further bursts
  test::Run(world, int(tmpl->startLifetime.y / DT) + 2);
  EXPECT_EQ(ps->particleCount(), 0);  // every particle has lived out its life
  EXPECT_FALSE(ps->isAlive());
}

TEST_F(ParticlesTest, GravityFadeAndSizeOverLifetime) {
  auto* ps = world.CreateObject("p")->AddComponent<ParticleSystem>();
  ps->playOnAwake = false;
  ps->shape = ParticleShape::Box;
  ps->shapeBoxSize = Vec3(0);
  ps->startSpeed = {0, 0};
  ps->startLifetime = {1, 1};
  ps->startSize = {0.2f, 0.2f};
  ps->endSize = 0.5f;
  ps->fadeStart = 0.5f;
  ps->gravityModifier = 1;
  ps->burstCount = 3;
  world.Step(DT);
  EXPECT_EQ(ps->particleCount(), 0);  // not playing
  ps->Emit(1);                        // Emit works without playing, at once
  ASSERT_EQ(ps->particleCount(), 1);
  test::Run(world, 45);  // 0.75 s
  const ParticleBuffer& b = ps->particles();
  EXPECT_NEAR(b.velocity[0].y, -9.81f * 0.75f, 1e-3f);
  EXPECT_NEAR(b.size[0], 0.2f * (1 + (0.5f - 1) * 0.75f), 1e-4f);
  EXPECT_NEAR(b.color[0].a, 0.5f, 1e-3f);  // halfway through the fade
}

TEST_F(ParticlesTest, PlayStopClearAndCapacity) {
  auto* ps = world.CreateObject("p")->AddComponent<ParticleSystem>();
  ps->playOnAwake = false;
  ps->maxParticles = 5;
  ps->burstCount = 8;
  ps->startLifetime = {10, 10};
  ps->Play();
  EXPECT_TRUE(ps->isPlaying());
  world.Step(DT);
  EXPECT_EQ(ps->particleCount(), 5);  // capped
  ps->Stop();
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ps->isAlive());
  world.Step(DT);
  EXPECT_EQ(ps->particleCount(), 5);  // stopping lets live particles finish
  ps->Clear();
  EXPECT_EQ(ps->particleCount(), 0);

  ps->looping = true;
  ps->duration = 0.5f;
  ps->burstCount = 1;
  ps->Play();
  test::Run(world, 70);  // bursts at 0, 0.5 and 1.0 s (the next would come at 1.5 s)
  EXPECT_EQ(ps->particleCount(), 3);
  ps->Stop(true);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticlesTest, ConfettiUsesEveryPaletteColour) {
  auto* ps = world.CreateObject("confetti")->AddComponent<ParticleSystem>();
  ApplyConfettiPreset(*ps, BallPalette());
  world.Step(DT);
  const ParticleBuffer& b = ps->particles();
  ASSERT_GE(b.count, size_t(ps->burstCount));
  size_t seen = 0;
  for (const Color& c : BallPalette()) {
    bool found = false;
    for (size_t i = 0; i < b.count && !found; ++i) found = b.startColor[i] == c;
    seen += found;
  }
  EXPECT_EQ(seen, BallPalette().size());
  for (size_t i = 0; i < b.count; ++i) EXPECT_LT(b.velocity[i].y, 1e-4f);  // thrown downwards
  // SetStartColor replaces the palette with one colour.
  ps->SetStartColor(PINK);
  EXPECT_TRUE(ps->startColors.empty());
}

// The content templates are what scenes use: they must load and behave like the code presets.
TEST_F(ParticlesTest, ContentTemplatesMatchThePresets) {
  RegisterRenderTypes();
  const std::filesystem::path content = std::filesystem::path(SM_SOURCE_DIR) / "content";
  auto splash = content::LoadTemplate(world, content, "templates/effects/splash.json");
  ASSERT_TRUE(splash) << splash.error();
  auto confetti = content::LoadTemplate(world, content, "templates/effects/confetti.json");
  ASSERT_TRUE(confetti) << confetti.error();

  ParticleSystem preset;
  ApplySplashPreset(preset);
  const auto* s = splash.value()->GetComponent<ParticleSystem>();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->burstCount, preset.burstCount);
  EXPECT_EQ(s->startSpeed, preset.startSpeed);
  EXPECT_EQ(s->shape, preset.shape);
  EXPECT_EQ(s->shapeRotation, preset.shapeRotation);
  EXPECT_FLOAT_EQ(s->gravityModifier, preset.gravityModifier);

  ParticleSystem confettiPreset;
  ApplyConfettiPreset(confettiPreset, BallPalette());
  const auto* c = confetti.value()->GetComponent<ParticleSystem>();
  ASSERT_TRUE(c);
  EXPECT_EQ(c->renderMode, ParticleRenderMode::Confetti);
  EXPECT_EQ(c->burstCount, confettiPreset.burstCount);
  ASSERT_EQ(c->startColors.size(), confettiPreset.startColors.size());
  for (size_t i = 0; i < c->startColors.size(); ++i)
    EXPECT_LT(glm::length(c->startColors[i].ToVec4() - confettiPreset.startColors[i].ToVec4()), 2.5e-3f) << i;

  // Cloned as the merge feedback does, it splashes once in the colour set after cloning.
  ParticleSystem* clone = world.Instantiate(*s, Vec3(0), math::IDENTITY);
  clone->SetStartColor(PINK);
  world.Step(DT);
  EXPECT_EQ(clone->particleCount(), preset.burstCount);
  for (size_t i = 0; i < clone->particles().count; ++i) EXPECT_EQ(clone->particles().startColor[i], PINK);
}

}  // namespace
}  // namespace sm
