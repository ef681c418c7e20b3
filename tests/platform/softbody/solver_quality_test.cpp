// What a player sees: resting height, squash and recovery, a settling pile, no tunnelling, volume kept.
#include <gtest/gtest.h>

#include "tests/platform/softbody/softbody_test_util.h"

namespace sm::softbody::test {
namespace {

TEST(SoftBodyQuality, RestingBallSitsWhereAnUndeformedBallWould) {
  SoftBodySolver s;
  std::mt19937 rng(3);
  std::normal_distribution<float> n;
  std::vector<BodyId> ids;
  for (int k = 0; k < 8; ++k) {
    BodyDef def;
    def.position = {2.0f * float(k), 0.52f, 0};
    def.rotation = glm::normalize(glm::quat(n(rng), n(rng), n(rng), n(rng)));
    def.phase = k;
    ids.push_back(s.CreateBody({}, def));
  }
  Collider floor = Floor();
  StepFor(s, 240, std::span(&floor, 1));
  for (BodyId id : ids) {
    EXPECT_NEAR(s.CenterOfMass(id).y, 0.5f, 0.05f * 0.5f);
    EXPECT_NEAR(s.Volume(id) / s.RestVolume(id), 1.0f, 0.05f);
    EXPECT_TRUE(s.IsSleeping(id)) << "no jitter keeps it awake";
  }
}

TEST(SoftBodyQuality, SquashesOnImpactAndRecovers) {
  SoftBodySolver s;
  BodyDef def;
  def.position = {0, 3, 0};
  const BodyId id = s.CreateBody({}, def);
  Collider floor = Floor();
  auto flattening = [&]() {
    float lo = 1e9f, hi = -1e9f, xlo = 1e9f, xhi = -1e9f;
    for (const glm::vec3& p : s.ParticlePositions(id)) {
      lo = std::min(lo, p.y), hi = std::max(hi, p.y), xlo = std::min(xlo, p.x), xhi = std::max(xhi, p.x);
    }
    return 1.0f - (hi - lo) / (xhi - xlo);
  };
  float most = 0, minVolume = 1e9f;
  for (int i = 0; i < 60; ++i) {
    s.Step(STEP, std::span(&floor, 1));
    most = std::max(most, flattening());
    minVolume = std::min(minVolume, s.Volume(id) / s.RestVolume(id));
  }
  EXPECT_GT(most, 0.08f) << "a visible squash at ~7.7 units/s";
  EXPECT_LT(most, 0.35f);
  EXPECT_GT(minVolume, 0.9f) << "squash keeps volume";
  StepFor(s, 180, std::span(&floor, 1));
  EXPECT_LT(flattening(), 0.03f) << "back to round";
}

// Thirty balls, packed loosely in a narrow box, come to rest quickly without sinking into each other.
TEST(SoftBodyQuality, PileOfThirtySettlesWithinThreeSeconds) {
  SoftBodySolver s;
  std::vector<Collider> box = OpenBox(1.55f, 6);
  const std::vector<BodyId> ids = LevelPile(s, 5);
  float worstOverlap = 0;
  for (int i = 0; i < 180; ++i) {
    s.Step(STEP, box);
    if (i % 10 == 0) worstOverlap = std::max(worstOverlap, MaxInterpenetration(s));
  }
  float meanSpeed = 0;
  for (BodyId id : ids) {
    ASSERT_TRUE(std::isfinite(s.CenterOfMass(id).y));
    meanSpeed += glm::length(s.LinearVelocity(id)) / 30.0f;
    EXPECT_GT(s.Volume(id) / s.RestVolume(id), 0.95f);
  }
  EXPECT_LT(meanSpeed, 0.05f);
  EXPECT_LT(worstOverlap, 0.1f * 0.5f);
  StepFor(s, 180, box);
  EXPECT_EQ(s.LastStepStats().awakeBodies, 0) << "at rest the pile sleeps";
}

TEST(SoftBodyQuality, FastBallsDoNotTunnelThroughAThinWall) {
  for (float speed : {10.0f, 30.0f}) {
    for (float angle : {0.0f, 35.0f}) {
      SCOPED_TRACE(testing::Message() << speed << " u/s at " << angle << " degrees");
      SoftBodySolverSettings settings;
      settings.gravity = glm::vec3(0);
      SoftBodySolver s(settings);
      const glm::quat rot = glm::angleAxis(glm::radians(angle), glm::vec3(0, 1, 0));
      Collider wall = Box(1, {0, 0, 0}, {0.1f, 3, 3}, rot);
      const glm::vec3 normal = rot * glm::vec3(-1, 0, 0);  // the side the ball comes from
      BodyDef def;
      def.position = normal * 2.0f;
      const BodyId id = s.CreateBody({}, def);
      s.AddVelocity(id, -normal * speed);
      for (int i = 0; i < 60; ++i) {
        s.Step(STEP, std::span(&wall, 1));
        for (const glm::vec3& p : s.ParticlePositions(id)) {
          ASSERT_GT(glm::dot(p, normal), 0.1f + 0.5f * s.ParticleRadius(id)) << "step " << i;
        }
      }
      EXPECT_GT(glm::dot(s.LinearVelocity(id), normal), 0.0f) << "bounced back";
    }
  }
}

TEST(SoftBodyQuality, FastBallsDoNotPassThroughEachOther) {
  SoftBodySolverSettings settings;
  settings.gravity = glm::vec3(0);
  SoftBodySolver s(settings);
  BodyDef a, b;
  a.position = {-1.2f, 0, 0};
  a.phase = 1;
  b.position = {1.2f, 0.15f, 0};
  b.phase = 2;
  const BodyId ia = s.CreateBody({}, a), ib = s.CreateBody({}, b);
  s.AddVelocity(ia, {20, 0, 0});
  s.AddVelocity(ib, {-20, 0, 0});
  float worst = 0;
  for (int i = 0; i < 40; ++i) {
    s.Step(STEP, {});
    worst = std::max(worst, MaxInterpenetration(s));
  }
  EXPECT_LT(s.CenterOfMass(ia).x, s.CenterOfMass(ib).x);
  EXPECT_LT(worst, 0.05f);
  EXPECT_NEAR(s.Volume(ia) / s.RestVolume(ia), 1.0f, 0.01f);
}

// A glancing hit between two balls in free space: friction between their particles takes the sliding out of the
// contact, and the momentum one ball loses the other gains, whatever their masses. Without friction the sliding
// passes through the contact almost untouched.
TEST(SoftBodyQuality, FrictionBetweenBallsTakesMomentumAcrossTheContact) {
  struct Case {
    float friction;
    float densityB;
  };
  for (const Case c : {Case{0.0f, 1.0f}, Case{0.5f, 1.0f}, Case{0.5f, 3.0f}, Case{1.0f, 1.0f}}) {
    SCOPED_TRACE(testing::Message() << "friction " << c.friction << ", density of b " << c.densityB);
    SoftBodySolverSettings settings;
    settings.gravity = glm::vec3(0);
    SoftBodySolver s(settings);
    BallBlueprint pa, pb;
    pa.friction = pb.friction = c.friction;
    pb.density = c.densityB;
    BodyDef a, b;
    a.position = {-0.6f, 0, -0.3f};
    a.phase = 1;
    b.position = {0.6f, 0, 0.3f};
    b.phase = 2;
    const BodyId ia = s.CreateBody(pa, a), ib = s.CreateBody(pb, b);
    // a drives into b along x and slides past it along z.
    const float slide = 3.0f;
    s.AddVelocity(ia, {2.0f, 0, slide});
    auto momentum = [&] { return s.Mass(ia) * s.LinearVelocity(ia) + s.Mass(ib) * s.LinearVelocity(ib); };
    const glm::vec3 before = momentum();
    bool touched = false;
    for (int i = 0; i < 60; ++i) {
      s.Step(STEP, {});
      touched |= s.LastStepStats().particlePairs > 0;
    }
    ASSERT_TRUE(touched);
    const glm::vec3 after = momentum();
    EXPECT_LT(glm::length(after - before), 0.01f * glm::length(before));
    // Share of the sliding left once the balls have parted. Some of it crosses even without friction: the contact
    // turns as a slides on, so its push leans along z.
    const float left = (s.LinearVelocity(ia).z - s.LinearVelocity(ib).z) / slide;
    if (c.friction == 0) {
      EXPECT_GT(left, 0.5f);
    } else {
      EXPECT_LT(left, 0.35f);
      EXPECT_GT(left, 0.0f) << "friction never turns the sliding round";
    }
  }
}

// Two balls that meet head on keep little of their closing speed (the squashed patch between them is lossy, as a
// ball's own squash is; they used to part again at two thirds of it), the contact never pulls them back together,
// and the momentum one loses the other gains, at equal and unequal masses.
TEST(SoftBodyQuality, BallsThatMeetHeadOnKeepLittleOfTheirClosingSpeed) {
  for (const float densityB : {1.0f, 3.0f}) {
    SCOPED_TRACE(testing::Message() << "density of b " << densityB);
    SoftBodySolverSettings settings;
    settings.gravity = glm::vec3(0);
    SoftBodySolver s(settings);
    BallBlueprint pb;
    pb.density = densityB;
    BodyDef a, b;
    a.position = {-0.7f, 0, 0};
    a.phase = 1;
    b.position = {0.7f, 0.05f, 0};
    b.phase = 2;
    const BodyId ia = s.CreateBody({}, a), ib = s.CreateBody(pb, b);
    s.AddVelocity(ia, {2.0f, 0, 0});
    s.AddVelocity(ib, {-2.0f, 0, 0});
    auto momentum = [&] { return s.Mass(ia) * s.LinearVelocity(ia) + s.Mass(ib) * s.LinearVelocity(ib); };
    const glm::vec3 before = momentum();
    const float closing = 4.0f;
    StepFor(s, 60, {});
    EXPECT_LT(s.CenterOfMass(ia).x, s.CenterOfMass(ib).x);
    const float parting = s.LinearVelocity(ib).x - s.LinearVelocity(ia).x;
    EXPECT_GE(parting, 0.0f) << "the contact pulled them back together";
    EXPECT_LT(parting, 0.25f * closing);
    EXPECT_LT(glm::length(momentum() - before), 0.01f * s.Mass(ia) * 2.0f);
  }
}

// Three balls set down on top of each other in a shaft just wider than a ball stop bouncing on each other within a
// second: a stack that bounced on its balls' dents kept a pile of such stacks moving for seconds.
TEST(SoftBodyQuality, StackOfBallsComesToRestWithinASecond) {
  SoftBodySolverSettings settings;
  settings.allowSleeping = false;
  SoftBodySolver s(settings);
  std::vector<BodyId> ids;
  for (int k = 0; k < 3; ++k) {
    BodyDef def;
    def.position = {0, 0.55f + 1.0f * float(k), 0};
    def.phase = k + 1;
    ids.push_back(s.CreateBody({}, def));
  }
  const std::vector<Collider> shaft = OpenBox(0.52f, 12);
  StepFor(s, 60, shaft);
  float lowest = 1e9f, highest = -1e9f;
  for (int i = 0; i < 30; ++i) {
    s.Step(STEP, shaft);
    const float y = s.CenterOfMass(ids.back()).y;
    lowest = std::min(lowest, y);
    highest = std::max(highest, y);
  }
  EXPECT_LT(highest - lowest, 0.005f) << "the top ball still bounces a second after it was set down";
  EXPECT_GT(s.CenterOfMass(ids.back()).y - s.CenterOfMass(ids.front()).y, 1.7f) << "the balls hold each other up";
}

// The solver works on particles four at a time; counts that leave some over are solved as wholly as 128. A ball of
// each drops with a sideways push, keeps its shape in flight, lands, and lies round and full on the floor.
TEST(SoftBodyQuality, EveryParticleCountIsSolvedWhole) {
  for (int count : {4, 5, 6, 7, 42, 129, 131}) {
    SCOPED_TRACE(testing::Message() << count << " particles");
    SoftBodySolver s;
    BallBlueprint bp;
    bp.particleCount = count;
    BodyDef def;
    def.position = {0, 1.5f, 0};
    def.rotation = glm::normalize(glm::quat(0.9f, 0.3f, -0.2f, 0.4f));
    const BodyId id = s.CreateBody(bp, def);
    ASSERT_FALSE(id.IsNull());
    s.AddVelocity(id, {1, 0, 0});
    const Collider floor = Floor();
    // In flight (0.33 s, still clear of the floor) every particle keeps its place in the rigid shape: one left out
    // of the integration would trail by metres, one left out of the fit or the volume by a visible distance.
    StepFor(s, 20, std::span(&floor, 1));
    const glm::vec3 c = s.CenterOfMass(id);
    ASSERT_GT(c.y, 0.9f);
    EXPECT_NEAR(c.x, 0.33f, 0.02f);
    const glm::quat r = s.Rotation(id);
    for (size_t i = 0; i < size_t(count); ++i) {
      EXPECT_LT(glm::length(s.ParticlePositions(id)[i] - c - r * s.RestPositions(id)[i]), 2e-3f) << "particle " << i;
    }
    StepFor(s, 220, std::span(&floor, 1));
    EXPECT_NEAR(s.Volume(id) / s.RestVolume(id), 1.0f, 0.03f);
    const glm::vec3 rest = s.CenterOfMass(id);
    for (size_t i = 0; i < size_t(count); ++i) {
      const float d = glm::length(s.ParticlePositions(id)[i] - rest), d0 = glm::length(s.RestPositions(id)[i]);
      EXPECT_NEAR(d, d0, 0.1f * d0) << "particle " << i;
      EXPECT_GT(s.ParticlePositions(id)[i].y, 0.0f) << "particle " << i;
    }
  }
}

}  // namespace
}  // namespace sm::softbody::test
