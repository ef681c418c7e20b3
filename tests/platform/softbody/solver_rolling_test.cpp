// Rolling resistance: a squashed ball holds on a gentle slope, leaves a steep one, stops a roll on the level without
// rolling back, and keeps its spin in the air, where nothing carries it.
#include <gtest/gtest.h>

#include "tests/platform/softbody/softbody_test_util.h"

namespace sm::softbody::test {
namespace {

constexpr float RADIUS = 0.5f;

// A ball set down at rest on a slope `degrees` steep (sleeping off): how far it went down the slope from 1 s to
// 3 s, and its speed down the slope at 3 s.
struct SlopeRun {
  float went = 0;
  float speed = 0;
};

SlopeRun SetDownOnSlope(float degrees, float rollingResistance) {
  SoftBodySolverSettings settings;
  settings.allowSleeping = false;
  SoftBodySolver s(settings);
  const glm::quat tilt = glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1));
  const Collider slope = Box(1, tilt * glm::vec3(0, -0.5f, 0), {100, 0.5f, 5}, tilt);
  BallBlueprint bp;
  bp.rollingResistance = rollingResistance;
  BodyDef def;
  def.position = tilt * glm::vec3(0, RADIUS * 1.01f, 0);
  def.rotation = tilt;
  const BodyId id = s.CreateBody(bp, def);
  const glm::vec3 down = tilt * glm::vec3(-1, 0, 0);
  StepFor(s, 60, std::span(&slope, 1));
  const glm::vec3 at1 = s.CenterOfMass(id);
  StepFor(s, 120, std::span(&slope, 1));
  return {glm::dot(s.CenterOfMass(id) - at1, down), glm::dot(s.LinearVelocity(id), down)};
}

TEST(SoftBodyRolling, HoldsOnAGentleSlopeAndLeavesASteepOne) {
  const float standard = BallBlueprint{}.rollingResistance;
  struct Case {
    float degrees;
    float rollingResistance;
    bool holds;
  };
  // Without rolling resistance a ball rolls down 8 degrees at a steady 0.4 units/s; a player expects a soft ball
  // to stay put there, and to leave 20 degrees (a ball's flank, the tray's lip) without a nudge.
  for (const Case& c : {Case{8, standard, true}, Case{8, 0, false}, Case{4, standard, true}, Case{20, standard, false},
                        Case{30, standard, false}}) {
    SCOPED_TRACE(testing::Message() << c.degrees << " degrees, rolling resistance " << c.rollingResistance);
    const SlopeRun r = SetDownOnSlope(c.degrees, c.rollingResistance);
    if (c.holds) {
      EXPECT_LT(std::fabs(r.went), 0.02f * RADIUS);
      EXPECT_LT(std::fabs(r.speed), 0.01f);
    } else {
      EXPECT_GT(r.went, 0.3f);
      EXPECT_GT(r.speed, 0.15f);
    }
  }
}

// Pushed along a level floor, the ball slides, takes up a roll, and the roll runs down at a steady rate to a stop.
// Rolling resistance only ever takes a roll away: once stopped, the ball does not turn back. The squash it stopped
// on springs back a little, slower than the sleep speed (what counts as at rest).
TEST(SoftBodyRolling, ARollOnTheLevelStopsWithoutRollingBack) {
  SoftBodySolverSettings settings;
  settings.allowSleeping = false;
  SoftBodySolver s(settings);
  BallBlueprint bp;
  bp.angularDamping = 0;  // so that the stop is the rolling resistance's alone
  BodyDef def;
  def.position = {0, RADIUS * 1.01f, 0};
  const BodyId id = s.CreateBody(bp, def);
  const Collider floor = Floor();
  StepFor(s, 30, std::span(&floor, 1));
  s.AddVelocity(id, {2, 0, 0});
  float slowest = 1e9f;
  for (int i = 0; i < 300; ++i) {
    s.Step(STEP, std::span(&floor, 1));
    slowest = std::min(slowest, s.LinearVelocity(id).x);
  }
  EXPECT_GT(slowest, -s.Settings().sleepSpeed) << "never rolls back";
  EXPECT_LT(std::fabs(s.LinearVelocity(id).x), 0.01f) << "stopped within 5 s";
  EXPECT_GT(s.CenterOfMass(id).x, 0.3f) << "after rolling on";
}

// A ball set down on the level in any turn rolls over the bumps of its particle skin into a seat and stays there:
// the travel is bounded by about half a particle spacing, and rolling resistance only makes the roll slower, never
// endless. Sleeping is off, so nothing but the physics can end it.
TEST(SoftBodyRolling, ABallSetDownOnTheLevelSettlesIntoItsSeat) {
  for (const float degrees : {0.0f, 37.0f, 90.0f}) {
    SCOPED_TRACE(testing::Message() << "turned " << degrees << " degrees");
    SoftBodySolverSettings settings;
    settings.allowSleeping = false;
    SoftBodySolver s(settings);
    BodyDef def;
    def.position = {0, RADIUS * 1.01f, 0};
    def.rotation = glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
    const BodyId id = s.CreateBody(BallBlueprint{}, def);
    const Collider floor = Floor();
    StepFor(s, 60, std::span(&floor, 1));
    const glm::vec3 at1 = s.CenterOfMass(id);
    StepFor(s, 25 * 60, std::span(&floor, 1));
    const glm::vec3 went = s.CenterOfMass(id) - at1;
    EXPECT_LT(std::hypot(went.x, went.z), 0.2f * RADIUS);
    EXPECT_LT(glm::length(s.LinearVelocity(id)), 1e-4f) << "still rolling after 26 s";
  }
}

// Off the end of a floor nothing carries the ball, so nothing resists its roll: its spin in flight runs down as it
// does with no rolling resistance at all (angular damping off). A brake that did not wait for a load would take a
// roll of 2 rad/s away within the first second.
TEST(SoftBodyRolling, ABallInTheAirKeepsItsSpin) {
  const auto spinKept = [](float rollingResistance) {  // spin late in flight over spin early in flight
    SoftBodySolverSettings settings;
    settings.allowSleeping = false;
    SoftBodySolver s(settings);
    BallBlueprint bp;
    bp.angularDamping = 0;
    bp.rollingResistance = rollingResistance;
    BodyDef def;
    def.position = {-1.5f, RADIUS * 1.01f, 0};
    const BodyId id = s.CreateBody(bp, def);
    const Collider ledge = Box(1, {-3, -0.5f, 0}, {3, 0.5f, 3});  // top at y = 0, ends at x = 0
    StepFor(s, 30, std::span(&ledge, 1));
    s.AddVelocity(id, {4, 0, 0});
    int steps = 0;
    while (s.CenterOfMass(id).x < 0.4f && steps++ < 120) s.Step(STEP, std::span(&ledge, 1));
    EXPECT_LT(steps, 120) << "reached the edge";
    const auto turn = [&]() {  // radians per step
      const glm::quat before = s.Rotation(id);
      s.Step(STEP, std::span(&ledge, 1));
      return 2.0f * std::acos(std::min(1.0f, std::fabs(glm::dot(before, s.Rotation(id)))));
    };
    StepFor(s, 10, std::span(&ledge, 1));  // clear of the edge
    const float early = turn();
    EXPECT_GT(early * 60.0f, 1.0f) << "it left rolling (rad/s)";
    StepFor(s, 30, std::span(&ledge, 1));
    return turn() / early;
  };
  EXPECT_NEAR(spinKept(BallBlueprint{}.rollingResistance), spinKept(0), 0.02f);
}

}  // namespace
}  // namespace sm::softbody::test
