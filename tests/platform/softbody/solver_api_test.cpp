// The solver's contract: handles, velocity change, phases, teleport, contact reports, layers, sleeping, bad input.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/platform/softbody/softbody_test_util.h"

namespace sm::softbody::test {
namespace {

// Default settings with gravity off, so that in the tests using it a body moves only through
// AddVelocity and contact, and the expected positions can be worked out by hand.
SoftBodySolverSettings ZeroGravity() {
  SoftBodySolverSettings s;
  s.gravity = glm::vec3(0);
  return s;
}

// Runs the same check over an 800-fold range of density. AddVelocity takes a change of velocity
// and not an impulse, so the result must not scale with mass, and it must show in LinearVelocity
// at once, before a step has run.
TEST(SoftBodySolver, VelocityChangeIsExactWhateverTheMass) {
  for (float density : {0.05f, 1.0f, 40.0f}) {
    SCOPED_TRACE(density);
    SoftBodySolver s(ZeroGravity());
    BallBlueprint bp;
    bp.density = density;
    const BodyId id = s.CreateBody(bp, {});
    const glm::vec3 dv(1.5f, -2.0f, 0.25f);
    s.AddVelocity(id, dv);
    EXPECT_NEAR(glm::length(s.LinearVelocity(id) - dv), 0.0f, 1e-5f);
    s.AddVelocity(id, dv);
    EXPECT_NEAR(glm::length(s.LinearVelocity(id) - 2.0f * dv), 0.0f, 1e-5f) << "changes add up";
    const glm::vec3 before = s.CenterOfMass(id);
    s.Step(STEP, {});
    // Twice dv is (3, -4, 0.5), so one step of 1/60 s must carry the centre by about (0.05,
    // -0.067, 0.008).
    EXPECT_NEAR(glm::length(s.CenterOfMass(id) - before - 2.0f * dv * STEP), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(s.LinearVelocity(id) - 2.0f * dv), 0.0f, 1e-3f) << "free flight keeps the velocity";
  }
}

// Two balls fly at each other: equal phases pass through, different phases bounce.
TEST(SoftBodySolver, OnlyDifferentPhasesCollide) {
  struct Case {
    int phaseA, phaseB;
    bool collide;
  };
  // The 0 against 1 case shows that phase 0 is an ordinary phase here: it collides with a
  // different phase like the others do.
  for (Case c : {Case{3, 3, false}, Case{3, 4, true}, Case{0, 1, true}}) {
    SCOPED_TRACE(testing::Message() << c.phaseA << " vs " << c.phaseB);
    SoftBodySolver s(ZeroGravity());
    BodyDef a, b;
    a.position = {-1.5f, 0, 0};
    a.phase = c.phaseA;
    b.position = {1.5f, 0, 0};
    b.phase = c.phaseB;
    const BodyId ia = s.CreateBody({}, a), ib = s.CreateBody({}, b);
    s.AddVelocity(ia, {4, 0, 0});
    s.AddVelocity(ib, {-4, 0, 0});
    bool reported = false;
    for (int i = 0; i < 60; ++i) {
      s.Step(STEP, {});
      // Gathered after each step, because the balls touch for a short while and have parted again
      // by the last step. The pair is expected with the body created first as a.
      for (const BodyContact& bc : s.BodyContacts()) reported |= (bc.a == ia && bc.b == ib);
    }
    const float ax = s.CenterOfMass(ia).x, bx = s.CenterOfMass(ib).x;
    EXPECT_EQ(reported, c.collide);
    if (c.collide) {
      // The balls keep their left-right order and the left one now travels back along -x; passing
      // through would have swapped them.
      EXPECT_LT(ax, bx) << "they bounced apart";
      EXPECT_LT(s.LinearVelocity(ia).x, 0.0f);
    } else {
      // 60 steps of 1/60 s at 4 units per second is 4 units: -1.5 + 4 = 2.5, and the mirror image
      // for the other ball.
      EXPECT_NEAR(ax, 2.5f, 1e-3f) << "passed straight through";
      EXPECT_NEAR(bx, -2.5f, 1e-3f);
    }
  }
}

TEST(SoftBodySolver, SetPhaseLetsBodiesPassThrough) {
  SoftBodySolver s(ZeroGravity());
  BodyDef a, b;
  a.position = {-1.5f, 0, 0};
  a.phase = 1;
  b.position = {1.5f, 0, 0};
  b.phase = 2;
  const BodyId ia = s.CreateBody({}, a), ib = s.CreateBody({}, b);
  s.SetPhase(ib, 1);
  EXPECT_EQ(s.Phase(ib), 1);
  s.AddVelocity(ia, {6, 0, 0});
  StepFor(s, 60, {});
  EXPECT_GT(s.CenterOfMass(ia).x, s.CenterOfMass(ib).x);
}

TEST(SoftBodySolver, TeleportRebuildsTheRestShapeAtThePose) {
  SoftBodySolver s;
  BodyDef def;
  def.position = {0, 3, 0};
  const BodyId id = s.CreateBody({}, def);
  Collider floor = Floor();
  // The ball has to be moving and deformed before the teleport, or the checks for rest and for
  // rest volume below would prove nothing.
  StepFor(s, 40, std::span(&floor, 1));  // falls and squashes
  const glm::vec3 target(4, 2, -1);
  const glm::quat rot = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  s.Teleport(id, target, rot);
  EXPECT_NEAR(glm::length(s.CenterOfMass(id) - target), 0.0f, 1e-5f);
  // The absolute value is needed because q and -q are the same rotation, so a dot product of -1 is
  // as good a match as 1.
  EXPECT_NEAR(std::fabs(glm::dot(s.Rotation(id), rot)), 1.0f, 1e-6f);
  EXPECT_NEAR(glm::length(s.LinearVelocity(id)), 0.0f, 1e-6f) << "arrives at rest by default";
  EXPECT_NEAR(s.Volume(id), s.RestVolume(id), 1e-5f * s.RestVolume(id)) << "undeformed";
  auto pos = s.ParticlePositions(id);
  auto rest = s.RestPositions(id);
  ASSERT_EQ(pos.size(), rest.size());
  // Particle i must land at its own rest position turned by rot and shifted to target. As the
  // centre of mass also equals target, the rest positions are centred on the origin.
  for (size_t i = 0; i < pos.size(); ++i) EXPECT_NEAR(glm::length(pos[i] - (target + rot * rest[i])), 0.0f, 1e-5f);

  // Keep mode carries the linear velocity over; the best-fit rotation follows the new pose after a step.
  s.AddVelocity(id, {0, 0, 2});
  // The first teleport left the ball at rest, so the velocity to carry over is just the (0, 0, 2)
  // added above. It is kept in world space: the pose turns back by 90 degrees here, but the
  // velocity does not turn with it.
  s.Teleport(id, {0, 5, 0}, glm::quat(1, 0, 0, 0), TeleportVelocity::Keep);
  EXPECT_NEAR(glm::length(s.LinearVelocity(id) - glm::vec3(0, 0, 2)), 0.0f, 1e-5f);
  s.Step(STEP, {});
  EXPECT_NEAR(std::fabs(glm::dot(s.Rotation(id), glm::quat(1, 0, 0, 0))), 1.0f, 1e-4f);
}

TEST(SoftBodySolver, HandlesDieWithTheirBodyAndSlotsAreReused) {
  CaptureLog log;
  SoftBodySolver s;
  const BodyId a = s.CreateBody({}, {});
  BodyDef far;
  far.position = {10, 0, 0};
  const BodyId b = s.CreateBody({}, far);
  const glm::vec3 bPos = s.CenterOfMass(b);
  // The first body is removed while a later one lives on, the order in which the survivor's handle
  // and particles could be upset by the gap.
  s.RemoveBody(a);
  EXPECT_FALSE(s.IsValid(a));
  EXPECT_TRUE(s.IsValid(b));
  EXPECT_EQ(s.BodyCount(), 1);
  EXPECT_NEAR(glm::length(s.CenterOfMass(b) - bPos), 0.0f, 1e-6f) << "survivor's particles moved with it";
  const BodyId c = s.CreateBody({}, {});
  // A handle is a slot index plus a generation. The new body takes over the index, and the changed
  // generation is what keeps the old handle from reaching it.
  EXPECT_EQ(c.index1, a.index1) << "slot reused";
  EXPECT_NE(c.generation, a.generation);
  EXPECT_FALSE(s.IsValid(a)) << "the old handle stays dead";
  EXPECT_FALSE(s.IsValid(BodyId{}));
  // Queries through a dead handle return a harmless value, zero or an empty range, and log a line
  // instead of failing. The count below asks for at least two such lines from the calls made with
  // the dead handle.
  EXPECT_EQ(s.CenterOfMass(a), glm::vec3(0));
  EXPECT_TRUE(s.ParticlePositions(a).empty());
  s.RemoveBody(a);  // ignored
  EXPECT_EQ(s.BodyCount(), 2);
  EXPECT_GE(log.Count("is not a live body"), 2);
}

TEST(SoftBodySolver, RejectsBadBlueprintsAndFullCapacity) {
  CaptureLog log;
  SoftBodySolverSettings settings;
  // Room for two bodies: the three refused calls below must not use any of it up, as the two good
  // ones after them still succeed and the sixth is the one that finds the solver full.
  settings.maxBodies = 2;
  SoftBodySolver s(settings);
  BallBlueprint bad;
  bad.radius = -1;
  EXPECT_TRUE(s.CreateBody(bad, {}).IsNull());
  bad = {};
  bad.particleCount = 2;
  EXPECT_TRUE(s.CreateBody(bad, {}).IsNull());
  BodyDef flat;
  flat.scale = {1, 0, 1};
  EXPECT_TRUE(s.CreateBody({}, flat).IsNull());
  EXPECT_FALSE(s.CreateBody({}, {}).IsNull());
  EXPECT_FALSE(s.CreateBody({}, {}).IsNull());
  EXPECT_TRUE(s.CreateBody({}, {}).IsNull());
  EXPECT_EQ(log.Count("maxBodies"), 1);
  // One line for each refusal: negative radius, too few particles, a zero scale on one axis, and
  // no capacity left.
  EXPECT_EQ(log.Count("softbody: "), 4);
}

TEST(SoftBodySolver, FullStepCapacitiesAreFlaggedAndLoggedOnce) {
  CaptureLog log;
  SoftBodySolverSettings settings = ZeroGravity();
  // Far below what the overlapping balls need, so the first step is bound to fill it.
  settings.maxParticlePairs = 8;
  SoftBodySolver s(settings);
  BodyDef a, b;
  a.phase = 1;
  b.position = {0.8f, 0, 0};  // overlapping: dozens of particle pairs
  b.phase = 2;
  (void)s.CreateBody({}, a);
  (void)s.CreateBody({}, b);
  s.Step(STEP, {});
  // overflow is a bit mask, so the flag is tested with & and may stand beside others. The pair
  // count stops at the capacity of 8; pairs beyond it are not counted.
  EXPECT_TRUE(s.LastStepStats().overflow & OVERFLOW_PARTICLE_PAIRS);
  EXPECT_EQ(s.LastStepStats().particlePairs, 8);
  s.Step(STEP, {});
  // The second step overflows as well, but the line is logged once per solver run rather than 60
  // times a second.
  EXPECT_EQ(log.Count("maxParticlePairs"), 1);
}

TEST(SoftBodySolver, InvalidSettingsFallBackToDefaults) {
  CaptureLog log;
  SoftBodySolverSettings bad;
  bad.substeps = 0;
  bad.sleepTime = -1;
  SoftBodySolver s(bad);
  // Compared with freshly built settings rather than literal numbers, so the test holds when a
  // default changes. Both bad fields are replaced and logged separately.
  EXPECT_EQ(s.Settings().substeps, SoftBodySolverSettings{}.substeps);
  EXPECT_EQ(s.Settings().sleepTime, SoftBodySolverSettings{}.sleepTime);
  EXPECT_EQ(log.Count("substeps"), 1);
  EXPECT_EQ(log.Count("sleepTime"), 1);
}

// A ball placed a known gap above the floor, without gravity: one report per touching particle, with that gap.
TEST(SoftBodySolver, ContactReportsMeasureTheGapToAKnownFloor) {
  for (ColliderShape shape : {ColliderShape::Box, ColliderShape::Plane}) {
    SCOPED_TRACE(int(shape));
    SoftBodySolver s(ZeroGravity());
    const BodyId id = s.CreateBody({}, {});
    // Lowest particle sphere of the ball (Fibonacci points start at the south pole).
    float lowest = 1e9f;
    for (const glm::vec3& p : s.ParticlePositions(id)) lowest = std::min(lowest, p.y);
    const float bottom = lowest - s.ParticleRadius(id);
    // Must stay below contactReportDistance, or the lowest particle would not be reported and the
    // list would be empty.
    const float gap = 0.004f;
    Collider floor;
    floor.id = 77;
    floor.shape = shape;
    if (shape == ColliderShape::Box) {
      // A box is placed by its centre, so with a half height of 1 its top lies at (bottom - gap -
      // 1) + 1 = bottom - gap, the same height as the plane in the other case.
      floor.position = {0, bottom - gap - 1.0f, 0};
      floor.halfExtents = {5, 1, 5};
    } else {
      floor.position = {0, bottom - gap, 0};
    }
    s.Step(STEP, std::span(&floor, 1));
    auto contacts = s.Contacts();
    ASSERT_FALSE(contacts.empty());
    bool sawLowest = false;
    for (const ContactReport& c : contacts) {
      EXPECT_EQ(c.body, id);
      EXPECT_EQ(c.colliderId, 77u);
      EXPECT_NEAR(glm::length(c.normal - glm::vec3(0, 1, 0)), 0.0f, 1e-5f);
      EXPECT_NEAR(c.point.y, bottom - gap, 1e-5f);
      const glm::vec3 p = s.ParticlePositions(id)[c.particle];
      // The distance runs from the particle's sphere, not its centre, to the surface. For the
      // lowest particle it is lowest - radius - (bottom - gap) = gap = 0.004; higher particles
      // report more.
      EXPECT_NEAR(c.distance, p.y - s.ParticleRadius(id) - (bottom - gap), 1e-5f);
      EXPECT_LT(c.distance, s.Settings().contactReportDistance);
      if (std::fabs(c.distance - gap) < 1e-5f) sawLowest = true;
    }
    EXPECT_TRUE(sawLowest);
  }
}

TEST(SoftBodySolver, RestingContactsReportNearZeroDistance) {
  SoftBodySolverSettings settings;
  settings.allowSleeping = false;  // a sleeper reports no contacts, and a ball at rest soon sleeps
  SoftBodySolver s(settings);
  BodyDef def;
  def.position = {0, 0.6f, 0};
  (void)s.CreateBody({}, def);
  Collider floor = Floor(9);
  StepFor(s, 90, std::span(&floor, 1));
  ASSERT_FALSE(s.Contacts().empty());
  for (const ContactReport& c : s.Contacts()) {
    EXPECT_EQ(c.colliderId, 9u);
    // After 1.5 s of settling, a touching particle may sink up to 5 mm into the floor or hover up
    // to 1 cm above it.
    EXPECT_GT(c.distance, -0.005f);
    EXPECT_LT(c.distance, 0.01f);
  }
}

TEST(SoftBodySolver, CollisionMaskSelectsColliderLayers) {
  for (bool masked : {false, true}) {
    SoftBodySolverSettings settings;
    // Clears bit 3 and leaves the other bits set, so layer 3, where the floor is put, is the one
    // layer skipped.
    if (masked) settings.collisionMask = ~(1u << 3);
    SoftBodySolver s(settings);
    BodyDef def;
    def.position = {0, 1, 0};
    const BodyId id = s.CreateBody({}, def);
    Collider floor = Floor();
    floor.layer = 3;
    StepFor(s, 60, std::span(&floor, 1));
    if (masked) {
      EXPECT_LT(s.CenterOfMass(id).y, -1.0f) << "fell through a layer it does not collide with";
    } else {
      EXPECT_GT(s.CenterOfMass(id).y, 0.4f);
    }
  }
}

TEST(SoftBodySolver, RestingBodiesSleepAndWakeOnDemand) {
  SoftBodySolver s;
  BodyDef def;
  def.position = {0, 0.55f, 0};
  const BodyId id = s.CreateBody({}, def);
  std::vector<Collider> floor{Floor()};
  ASSERT_LE(StepUntilAsleep(s, id, 300, floor), 300) << "a ball set down on the floor sleeps within 5 s";
  EXPECT_EQ(s.LinearVelocity(id), glm::vec3(0));
  // Copied out, since the solver goes on stepping before the comparison.
  const std::vector<glm::vec3> frozen(s.ParticlePositions(id).begin(), s.ParticlePositions(id).end());
  StepFor(s, 10, floor);
  // Compared bit by bit with no tolerance: a sleeping body must not be moved at all, not even by
  // rounding.
  EXPECT_EQ(0, std::memcmp(frozen.data(), s.ParticlePositions(id).data(), frozen.size() * sizeof(glm::vec3)));

  s.AddVelocity(id, {1, 0, 0});
  EXPECT_FALSE(s.IsSleeping(id));
  StepFor(s, 10, floor);
  // Without friction ten steps at 1 unit per second give 0.167; the limit of 0.05 leaves room for
  // the floor to slow the ball.
  EXPECT_GT(s.CenterOfMass(id).x, 0.05f);
  ASSERT_LE(StepUntilAsleep(s, id, 400, floor), 400);

  // Taking the floor away wakes what rested on it.
  floor.clear();
  StepFor(s, 30, floor);
  EXPECT_FALSE(s.IsSleeping(id));
  EXPECT_LT(s.CenterOfMass(id).y, 0.0f);
}

// A sleeping pile wakes when an awake body falls onto it, and when a body under it is removed.
TEST(SoftBodySolver, SleepersWakeForNeighbours) {
  SoftBodySolver s;
  // The half width of 0.53 leaves a ball of radius 0.5 just 0.03 of play on either side, so the
  // upper one cannot roll off to the floor.
  std::vector<Collider> floor = OpenBox(0.53f, 4);  // a narrow well, so the two balls stack
  BodyDef lower;
  lower.position = {0, 0.52f, 0};
  lower.phase = 1;
  const BodyId a = s.CreateBody({}, lower);
  ASSERT_LE(StepUntilAsleep(s, a, 300, floor), 300);
  BodyDef upper;
  upper.position = {0.02f, 2.5f, 0};
  upper.phase = 2;
  const BodyId b = s.CreateBody({}, upper);
  StepFor(s, 40, floor);
  EXPECT_FALSE(s.IsSleeping(a)) << "hit by a falling ball";
  ASSERT_LE(StepUntilAsleep(s, b, 600, floor), 600);
  ASSERT_TRUE(s.IsSleeping(a)) << "one island sleeps as one";
  const float restY = s.CenterOfMass(b).y;
  // Two undeformed balls would put the upper centre at 0.5 + 1 = 1.5; the limit allows 0.2 for
  // squashing.
  EXPECT_GT(restY, 1.3f) << "stacked";
  s.RemoveBody(a);
  // Checked before another step runs: RemoveBody itself has to wake the neighbour, which would
  // otherwise stay asleep in mid-air.
  EXPECT_FALSE(s.IsSleeping(b));
  StepFor(s, 60, floor);
  EXPECT_LT(s.CenterOfMass(b).y, 0.6f) << "fell to the floor";
}

TEST(SoftBodySolver, RestsOnEveryColliderShape) {
  struct Case {
    const char* name;
    Collider collider;
    float surfaceY;  // top of the collider under the ball
  };
  // All four colliders are placed so that their highest point is at y = 0, for example -2 + 2 for
  // the sphere and -1 + 1 for the lying capsule. One pair of height limits then fits them all.
  Collider sphere;
  sphere.shape = ColliderShape::Sphere;
  sphere.position = {0, -2, 0};
  sphere.radius = 2;
  Collider capsule;
  capsule.shape = ColliderShape::Capsule;
  capsule.position = {0, -1, 0};
  capsule.radius = 1;
  capsule.halfHeight = 3;
  capsule.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));  // lying along x
  Collider plane;
  plane.shape = ColliderShape::Plane;
  // Turning about the vertical axis leaves the top face level, so the ball still comes to rest
  // while the collision has to work in the box's rotated frame.
  Collider tilted = Box(1, {0, -1, 0}, {3, 1, 3}, glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0)));
  for (const Case& c : {Case{"sphere", sphere, 0}, Case{"capsule", capsule, 0}, Case{"plane", plane, 0},
                        Case{"rotated box", tilted, 0}}) {
    SCOPED_TRACE(c.name);
    SoftBodySolver s;
    BodyDef def;
    def.position = {0, 1.5f, 0};
    const BodyId id = s.CreateBody({}, def);
    StepFor(s, 120, std::span(&c.collider, 1));
    const float y = s.CenterOfMass(id).y;
    // An undeformed ball of radius 0.5 would rest at 0.5, so this allows 0.1 of sag and 0.05
    // above.
    EXPECT_GT(y, c.surfaceY + 0.4f);
    EXPECT_LT(y, c.surfaceY + 0.55f);
    for (const glm::vec3& p : s.ParticlePositions(id)) EXPECT_GT(p.y, c.surfaceY - 0.01f);
  }
}

TEST(SoftBodySolver, RunsAreBitIdentical) {
  // Each run builds its own solver and restarts the generator from the same seed, so both get
  // identical input and a difference can come only from the solver.
  auto run = []() {
    SoftBodySolver s;
    std::vector<Collider> box = OpenBox(1.5f, 4);
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (int k = 0; k < 12; ++k) {
      BodyDef def;
      // Layers 1.1 apart keep balls of radius 0.5 from overlapping at the start, and a sideways
      // offset of at most 1 keeps them within the half width of 1.5.
      def.position = {u(rng), 0.6f + 1.1f * float(k), u(rng)};
      def.rotation = glm::normalize(glm::quat(u(rng), u(rng), u(rng), u(rng)));
      def.phase = k + 1;
      EXPECT_FALSE(s.CreateBody({}, def).IsNull());
    }
    StepFor(s, 150, box);
    // A push and a removal in mid-run bring waking and the repacking of bodies into the
    // comparison, not just falling and settling.
    s.AddVelocity(s.BodyAt(3), {2, 3, 0});
    s.RemoveBody(s.BodyAt(5));
    StepFor(s, 60, box);
    std::vector<glm::vec3> out;
    for (int b = 0; b < s.BodyCount(); ++b) {
      auto p = s.ParticlePositions(s.BodyAt(b));
      out.insert(out.end(), p.begin(), p.end());
    }
    return out;
  };
  const std::vector<glm::vec3> first = run(), second = run();
  ASSERT_EQ(first.size(), second.size());
  EXPECT_EQ(0, std::memcmp(first.data(), second.data(), first.size() * sizeof(glm::vec3)));
}

// A body's bits do not depend on where its particles sit in the solver's arrays: behind a body of five particles
// (far away, touching nothing) its particles start at an index that is no multiple of four.
TEST(SoftBodySolver, ABodyIsSolvedAlikeWhereverItsParticlesSit) {
  auto run = [](bool behindAnother) {
    SoftBodySolver s;
    if (behindAnother) {
      BallBlueprint small;
      small.particleCount = 5;
      BodyDef far;
      far.position = {30, 1, 0};
      EXPECT_FALSE(s.CreateBody(small, far).IsNull());
    }
    BodyDef def;
    def.position = {0, 1.2f, 0};
    def.rotation = glm::normalize(glm::quat(0.8f, 0.1f, 0.5f, -0.3f));
    const BodyId id = s.CreateBody({}, def);
    s.AddVelocity(id, {0.5f, 0, 0.2f});
    Collider floor = Floor();
    StepFor(s, 90, std::span(&floor, 1));
    auto p = s.ParticlePositions(id);
    // Copied into a vector because the solver, which owns the particles, is destroyed when the
    // lambda returns.
    return std::vector<glm::vec3>(p.begin(), p.end());
  };
  const std::vector<glm::vec3> alone = run(false), behind = run(true);
  ASSERT_EQ(alone.size(), behind.size());
  EXPECT_EQ(0, std::memcmp(alone.data(), behind.data(), alone.size() * sizeof(glm::vec3)));
}

TEST(SoftBodySolver, BadStepInputIsRefused) {
  CaptureLog log;
  SoftBodySolver s;
  const BodyId id = s.CreateBody({}, {});
  const glm::vec3 before = s.CenterOfMass(id);
  s.Step(-1, {});
  s.Step(std::nanf(""), {});
  // Exact equality under default gravity: a refused step must not move the ball at all. Both bad
  // time steps are logged, unlike the repeated bad collider below.
  EXPECT_EQ(s.CenterOfMass(id), before);
  EXPECT_EQ(log.Count("Step: dt"), 2);
  Collider broken = Floor();
  broken.halfExtents.x = std::nanf("");
  s.Step(STEP, std::span(&broken, 1));
  s.Step(STEP, std::span(&broken, 1));
  EXPECT_EQ(log.Count("collider id 1"), 1) << "one line, not one per step";
  // A NaN let into the velocity would spread to the positions with the next step, so the call has
  // to be dropped.
  s.AddVelocity(id, {std::nanf(""), 0, 0});
  EXPECT_TRUE(std::isfinite(s.LinearVelocity(id).x));
}

}  // namespace
}  // namespace sm::softbody::test
