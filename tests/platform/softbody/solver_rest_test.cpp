// A settled pile falls asleep in time and wakes for what lands on it, and neither going to sleep nor waking up moves
// a ball visibly.
#include <gtest/gtest.h>

#include <limits>

#include "tests/platform/softbody/softbody_test_util.h"

namespace sm::softbody::test {
namespace {

constexpr float RADIUS = 0.5f;

int StepsUntilAllAsleep(SoftBodySolver& s, int maxSteps, std::span<const Collider> colliders) {
  for (int i = 1; i <= maxSteps; ++i) {
    s.Step(STEP, colliders);
    if (s.LastStepStats().awakeBodies == 0) return i;
  }
  return maxSteps + 1;
}

struct Centres {
  std::vector<glm::vec3> at;
  void Take(const SoftBodySolver& s) {
    at.clear();
    for (int k = 0; k < s.BodyCount(); ++k) at.push_back(s.CenterOfMass(s.BodyAt(k)));
  }
  [[nodiscard]] float MaxMove(const SoftBodySolver& s) const {
    float worst = 0;
    for (int k = 0; k < s.BodyCount(); ++k) worst = std::max(worst, glm::length(s.CenterOfMass(s.BodyAt(k)) - at[size_t(k)]));
    return worst;
  }
};

// How far the balls went over the last half second: the largest travel of a ball's surface, centre and turn
// together, read from the pose the game draws (root mean square over the surface, as the sleep rule takes it).
class MotionWatch {
 public:
  static constexpr int SPAN = 30;  // steps
  /// Call after every step; infinite until half a second has been seen.
  [[nodiscard]] float Travel(const SoftBodySolver& s) {
    std::vector<Pose>& now = ring_[size_t(steps_ % (SPAN + 1))];
    now.clear();
    for (int k = 0; k < s.BodyCount(); ++k) now.push_back({s.CenterOfMass(s.BodyAt(k)), s.Rotation(s.BodyAt(k))});
    if (++steps_ <= SPAN) return std::numeric_limits<float>::infinity();
    const std::vector<Pose>& then = ring_[size_t(steps_ % (SPAN + 1))];
    float worst2 = 0;
    for (size_t k = 0; k < now.size(); ++k) {
      const float turn = 2.0f * std::acos(std::min(1.0f, std::fabs(glm::dot(now[k].rotation, then[k].rotation))));
      // A turn moves the particles (0.43 from the centre) by 0.43 turn sqrt(2/3) on average.
      const float spin = 0.35f * turn;
      const glm::vec3 shift = now[k].centre - then[k].centre;
      worst2 = std::max(worst2, glm::dot(shift, shift) + spin * spin);
    }
    return std::sqrt(worst2);
  }

 private:
  struct Pose {
    glm::vec3 centre;
    glm::quat rotation;
  };
  std::vector<Pose> ring_[SPAN + 1];
  int steps_ = 0;
};

TEST(SoftBodyRest, PilesFallAsleepInTime) {
  struct Case {
    const char* name;
    int balls;  // 0: a level's pile of thirty set down in layers
    float halfWidth;
    uint32_t seed;
    int seconds;
  };
  // The game's tray holds about thirty balls; the benchmark's box takes two hundred dropped from up to 5 units.
  // How soon a pile sleeps is set by how soon its last balls stop moving. Rolling resistance stops a ball on its
  // neighbours' gentle slopes and runs a roll down to a stop, and touching balls lose their closing speed, so a
  // stack no longer bounces on its balls' dents (stacks beside each other used to, out of step, rubbing and spinning
  // each other's balls for seconds). Measured over seeds 1-16 (softbody_rest_figures), the layered thirty sleep at
  // 1.8-2.6 s and the two hundred at 3.3-5.8 s (3.3-6.2 s in a build with fused multiply-adds; over seeds 1-32 a
  // few take 6-7 s in either build, each time for a ball perched on two others that creeps off its perch and
  // slides down, a real late slide rather than a tremble). Seed 12 is the level pile that slept last before (5.9 s:
  // its top balls wandered over the spinning layer below). The sleep rule is judged on the delay after the last movement,
  // which does not depend on where the balls happen to end up; both piles are also held to a time they have to come
  // to rest in. Seed 11 is the drop with the most contact candidates in its hardest landing step: a store too small
  // for it drops the contacts of the last body pairs, balls sink into each other, the candidates grow and the pile
  // never settles.
  for (const Case& c : {Case{"level pile", 0, 1.55f, 5, 3}, Case{"level pile", 0, 1.55f, 4, 3},
                        Case{"level pile", 0, 1.55f, 12, 3}, Case{"200 dropped", 200, 3.0f, 7, 5},
                        Case{"200 dropped", 200, 3.0f, 11, 5}}) {
    SCOPED_TRACE(testing::Message() << c.name << ", seed " << c.seed);
    SoftBodySolver s;
    const std::vector<Collider> box = OpenBox(c.halfWidth, 12);
    if (c.balls == 0) {
      LevelPile(s, c.seed);
    } else {
      DropPile(s, c.balls, c.halfWidth, c.seed);
    }
    // A rest window restarts when a ball's surface travels `bound` from where the window began, so a pile is
    // still moving while some ball went 1.2 times as far in the last half second; and a sleeper, whose last half
    // second lies inside its window, went at most twice as far.
    const float bound = s.Settings().sleepSpeed * s.Settings().sleepTime;
    MotionWatch watch;
    const int limit = c.seconds * 60;
    int asleep = limit + 1, lastMoving = 0;
    float travel = 0;
    uint32_t overflow = OVERFLOW_NONE;
    for (int i = 1; i <= limit; ++i) {
      s.Step(STEP, box);
      overflow |= s.LastStepStats().overflow;
      travel = watch.Travel(s);
      if (travel > 1.2f * bound) lastMoving = i;
      if (s.LastStepStats().awakeBodies == 0) {
        asleep = i;
        break;
      }
    }
    EXPECT_EQ(overflow, OVERFLOW_NONE) << "no contact dropped for want of room";
    EXPECT_LE(asleep, limit);
    EXPECT_LE(asleep - lastMoving, 60) << "asleep within a second of the last movement (at step " << lastMoving
                                       << ")";
    EXPECT_LT(travel, 2.2f * bound) << "no ball put to sleep on its way somewhere";
    StepFor(s, 60, box);
    EXPECT_EQ(s.LastStepStats().awakeBodies, 0) << "stays asleep";
  }
}

// Two balls drifting side by side in one island, their rest windows begun a third of a second apart: one that drifts
// slower than sleepSpeed counts as at rest all the time, not only for part of each window, so the island sleeps even
// though its members' windows never line up; faster than sleepSpeed it never does.
TEST(SoftBodyRest, IslandDriftingBelowSleepSpeedSleeps) {
  struct Case {
    float speed;  // times sleepSpeed
    bool sleeps;
  };
  for (const Case& c : {Case{0.7f, true}, Case{1.5f, false}}) {
    SCOPED_TRACE(testing::Message() << "drift at " << c.speed << " x sleepSpeed");
    SoftBodySolverSettings settings;
    settings.gravity = glm::vec3(0);
    SoftBodySolver s(settings);
    BodyDef def;
    def.phase = 1;
    const BodyId a = s.CreateBody({}, def);
    def.position = {0, 0, 2 * RADIUS + 0.005f};
    def.phase = 2;
    const BodyId b = s.CreateBody({}, def);
    const glm::vec3 drift(c.speed * s.Settings().sleepSpeed, 0, 0);
    s.AddVelocity(a, drift);
    s.AddVelocity(b, drift);
    int asleep = 0, apart = 0;
    for (int i = 1; i <= 180 && asleep == 0; ++i) {
      if (i == 20) s.Wake(b);  // restarts b's rest window only
      s.Step(STEP, {});
      if (s.LastStepStats().awakeBodies == 0) asleep = i;
      apart += asleep == 0 && s.LastStepStats().bodyPairs == 0;
    }
    ASSERT_EQ(apart, 0) << "steps the two were not in touch, so not one island";
    if (c.sleeps) {
      EXPECT_GT(asleep, 0);
      EXPECT_LE(asleep, 20 + 45) << "within a window and a bit of the later one's start";
    } else {
      EXPECT_EQ(asleep, 0);
    }
  }
}

// A ball dropped on a sleeping pile wakes the balls it lands on; the pile settles and sleeps again. Neither the
// moment a ball goes to sleep nor the step it wakes in moves any ball by more than 1 % of its radius.
TEST(SoftBodyRest, SleepingPileWakesForAFallingBallWithoutAPop) {
  SoftBodySolver s;
  const std::vector<Collider> box = OpenBox(1.55f, 12);
  std::vector<BodyId> pile = LevelPile(s, 3);
  Centres before;
  float sleepPop = 0;
  int awakeBefore = 30;
  for (int i = 0; i < 420 && awakeBefore > 0; ++i) {
    before.Take(s);
    s.Step(STEP, box);
    if (s.LastStepStats().awakeBodies < awakeBefore) sleepPop = std::max(sleepPop, before.MaxMove(s));
    awakeBefore = s.LastStepStats().awakeBodies;
  }
  ASSERT_EQ(s.LastStepStats().awakeBodies, 0);
  EXPECT_LT(sleepPop, 0.01f * RADIUS) << "going to sleep";

  // Waking alone (nothing changed) must not jolt the pile either.
  before.Take(s);
  s.WakeAll();
  s.Step(STEP, box);
  EXPECT_LT(before.MaxMove(s), 0.01f * RADIUS) << "waking";
  ASSERT_LE(StepsUntilAllAsleep(s, 120, box), 120);

  float top = -1e9f;
  BodyId highest;
  for (BodyId id : pile) {
    if (s.CenterOfMass(id).y > top) top = s.CenterOfMass(id).y, highest = id;
  }
  BodyDef drop;
  drop.position = s.CenterOfMass(highest) + glm::vec3(0, 2.5f, 0);
  drop.phase = 100;
  const BodyId falling = s.CreateBody({}, drop);
  bool hitWoke = false;
  for (int i = 0; i < 60 && !hitWoke; ++i) {
    s.Step(STEP, box);
    hitWoke = !s.IsSleeping(highest) && glm::length(s.LinearVelocity(falling)) < 3.0f;
  }
  EXPECT_TRUE(hitWoke) << "the ball it landed on is awake";
  EXPECT_GT(s.CenterOfMass(falling).y, top + 0.5f) << "landed on the pile, not through it";
  EXPECT_LE(StepsUntilAllAsleep(s, 300, box), 300) << "and the pile sleeps again";
}

}  // namespace
}  // namespace sm::softbody::test
