// The solver in the engine: actors enter and leave with the hierarchy, follow their bodies, collide with the
// physics system's colliders, report contacts; the spawner counts what it made.
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/physics/collider.h"
#include "platform/softbody/actor_spawner.h"
#include "platform/softbody/soft_body_actor.h"
#include "platform/softbody/solver_component.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

// Runs soft-body actors in a headless world with a floor and a solver, and checks that the
// components agree with the solver beneath them. SetUp puts the floor's top face at y = 0 (centre
// -0.5, height 1), so a resting ball's height equals its radius. MakeBall sets the position before
// it adds the actor and parents it last; a ball made without a parent stays an ordinary object
// until a test moves it under the solver. The tests then step the world with test::Run and compare
// transforms, contacts and counts, reading the solver itself through solver->solver().
struct SoftBodyScene : ::testing::Test {
  World world{test::Headless()};
  Object* solverObject = nullptr;
  SoftBodySolverComponent* solver = nullptr;
  BoxCollider* floor = nullptr;

  void SetUp() override {
    Object* f = world.CreateObject("floor");
    f->transform()->SetPosition({0, -0.5f, 0});
    floor = f->AddComponent<BoxCollider>();
    floor->SetSize({20, 1, 20});
    solverObject = world.CreateObject("solver");
    solver = solverObject->AddComponent<SoftBodySolverComponent>();
  }

  SoftBodyActor* MakeBall(Vec3 position, Transform* parent = nullptr) {
    Object* o = world.CreateObject("ball");
    o->transform()->SetPosition(position);
    auto* a = o->AddComponent<SoftBodyActor>();
    if (parent) o->transform()->SetParent(parent);
    return a;
  }
};

TEST_F(SoftBodyScene, ActorIsSimulatedExactlyWhileBelowTheSolver) {
  SoftBodyActor* ball = MakeBall({2, 3, 0});
  // Scale and rotation are set before the ball goes under the solver, since the body is built from
  // the transform it has at that moment.
  ball->transform()->SetLocalScale({2, 2, 2});
  ball->transform()->SetRotation(math::Euler({0, 90, 0}));
  EXPECT_FALSE(ball->isSimulated());
  test::Run(world, 5);
  EXPECT_NEAR(ball->transform()->position().y, 3.0f, 1e-6f) << "a plain object until it is under the solver";

  ball->transform()->SetParent(solverObject->transform());
  ASSERT_TRUE(ball->isSimulated());
  EXPECT_EQ(solver->actorCount(), 1);
  softbody::SoftBodySolver& s = *solver->solver();
  EXPECT_NEAR(glm::length(s.CenterOfMass(ball->body()) - Vec3(2, 3, 0)), 0.0f, 1e-4f) << "built where it stood";
  EXPECT_NEAR(std::fabs(glm::dot(s.Rotation(ball->body()), math::Euler({0, 90, 0}))), 1.0f, 1e-5f);
  float extent = 0;
  for (Vec3 p : ball->particlePositions()) extent = std::max(extent, glm::length(p - Vec3(2, 3, 0)));
  // The particles' centres stop short of the surface by one particle radius, so the two add up to
  // the ball's radius: 0.5 by default, times the scale of 2, gives 1. The same 1 is the resting
  // height expected below.
  EXPECT_NEAR(extent + ball->simulatedParticleRadius(), 1.0f, 1e-3f) << "scaled by the object's scale";

  test::Run(world, 300);
  EXPECT_NEAR(ball->transform()->position().y, 1.0f, 0.05f) << "fell onto the floor collider and rests";
  EXPECT_EQ(ball->transform()->position(), s.CenterOfMass(ball->body())) << "the object follows the body";

  ball->transform()->SetParent(nullptr);
  EXPECT_FALSE(ball->isSimulated());
  EXPECT_EQ(solver->actorCount(), 0);
  EXPECT_EQ(s.BodyCount(), 0) << "particles freed";
  ball->transform()->SetPosition({0, 5, 0});
  test::Run(world, 10);
  EXPECT_EQ(ball->transform()->position(), Vec3(0, 5, 0)) << "no longer driven";
}

TEST_F(SoftBodyScene, DisablingTheActorOrTheSolverTakesBodiesOut) {
  SoftBodyActor* ball = MakeBall({0, 1, 0}, solverObject->transform());
  ASSERT_TRUE(ball->isSimulated());
  ball->SetEnabled(false);
  EXPECT_FALSE(ball->isSimulated());
  ball->SetEnabled(true);
  EXPECT_TRUE(ball->isSimulated());
  solver->SetEnabled(false);
  EXPECT_FALSE(ball->isSimulated());
  solver->SetEnabled(true);
  EXPECT_TRUE(ball->isSimulated()) << "re-enabling the solver takes its actors back";
  world.Destroy(ball->gameObject());
  test::Run(world, 1);
  EXPECT_EQ(solver->actorCount(), 0);
}

TEST_F(SoftBodyScene, AddForceIsAVelocityChange) {
  SoftBodyActor* loose = MakeBall({0, 5, 0});
  {
    LogCapture log;
    loose->AddForce({1, 0, 0});
    EXPECT_EQ(log.Count("not simulated"), 1);
  }
  SoftBodyActor* heavy = MakeBall({3, 5, 0});
  // Density goes in before the ball joins the solver, so that the body is heavy when built. A
  // force of 4 still gives a speed of 4, so the default mode ignores mass.
  heavy->density = 50;
  heavy->transform()->SetParent(solverObject->transform());
  heavy->AddForce({0, 4, 0});
  EXPECT_NEAR(glm::length(heavy->linearVelocity() - Vec3(0, 4, 0)), 0.0f, 1e-5f);
  // An impulse is divided by the mass: 4 * mass adds 4 to the speed, on top of the earlier 4,
  // hence 8. No frame runs in between, so gravity has no part in it.
  heavy->AddForce({0, 4 * solver->solver()->Mass(heavy->body()), 0}, ForceMode::Impulse);
  EXPECT_NEAR(glm::length(heavy->linearVelocity() - Vec3(0, 8, 0)), 0.0f, 1e-4f);
}

TEST_F(SoftBodyScene, PhaseTeleportAndOwnColliders) {
  SoftBodyActor* a = MakeBall({0, 0.6f, 0}, solverObject->transform());
  // The ball's own contact sphere rides on it and must not push it.
  Object* sphereObject = world.CreateObject("contact", a->transform());
  // The collider is as large as the ball and centred on it, so if it counted as an obstacle the
  // ball could not settle at y = 0.5 with almost no speed.
  sphereObject->AddComponent<SphereCollider>()->SetRadius(0.5f);
  SoftBodyActor* b = MakeBall({3, 0.6f, 0}, solverObject->transform());
  EXPECT_NE(solver->solver()->Phase(a->body()), solver->solver()->Phase(b->body())) << "a phase of its own each";
  a->SetCollisionPhase(7);
  EXPECT_EQ(solver->solver()->Phase(a->body()), 7);
  test::Run(world, 90);
  EXPECT_NEAR(a->transform()->position().y, 0.5f, 0.05f);
  EXPECT_LT(glm::length(a->linearVelocity()), 0.1f);

  const Quat turned = math::Euler({0, 0, 45});
  // Checked without a frame in between: Teleport writes the transform and clears the velocity at
  // once.
  a->Teleport({3, 2, 1}, turned);
  EXPECT_NEAR(glm::length(a->transform()->position() - Vec3(3, 2, 1)), 0.0f, 1e-4f);
  EXPECT_NEAR(std::fabs(glm::dot(a->transform()->rotation(), turned)), 1.0f, 1e-5f);
  EXPECT_EQ(a->linearVelocity(), Vec3(0));
}

TEST_F(SoftBodyScene, ContactsNameTheSceneColliders) {
  SoftBodyActor* a = MakeBall({0, 0.52f, 0}, solverObject->transform());
  // A second resting ball: each actor's contacts are its own part of the step's report.
  SoftBodyActor* other = MakeBall({3, 0.52f, 0}, solverObject->transform());
  int calls = 0;
  size_t seen = 0;
  Object* listenerObject = world.CreateObject("listener");
  Component* owner = listenerObject->AddComponent<Component>();
  solver->AddContactListener(owner, [&](SoftBodySolverComponent& s) {
    ++calls;
    seen = s.contacts().size();
  });
  test::Run(world, 30);
  ASSERT_FALSE(a->contacts().empty());
  for (const softbody::ContactReport& c : a->contacts()) {
    EXPECT_EQ(c.body, a->body());
    EXPECT_EQ(solver->ColliderFromId(c.colliderId), floor);
    EXPECT_LT(c.distance, 0.01f);
  }
  ASSERT_FALSE(other->contacts().empty());
  for (const softbody::ContactReport& c : other->contacts()) EXPECT_EQ(c.body, other->body());
  EXPECT_GT(calls, 0);
  // The listener keeps the size of the last report it saw, which covers both balls; the two
  // actors' shares must add up to it, with nothing lost or counted twice.
  EXPECT_EQ(seen, a->contacts().size() + other->contacts().size());
  world.Destroy(listenerObject);
  test::Run(world, 1);
  // The count is taken one frame after Destroy, so a call made while the owner is still on its way
  // out does not matter.
  const int before = calls;
  test::Run(world, 10);
  EXPECT_EQ(calls, before) << "a listener goes with its owner";
}

TEST_F(SoftBodyScene, SpawnerCountsTheActorsItMade) {
  Object* tmpl = world.CreateTemplate("ballTemplate");
  tmpl->AddComponent<SoftBodyActor>();
  Object* spawnerObject = world.CreateObject("spawner", solverObject->transform());
  spawnerObject->transform()->SetPosition({0, 4, 0});
  auto* spawner = spawnerObject->AddComponent<ActorSpawner>();
  spawner->actorTemplate = tmpl;
  spawner->interval = 0.25f;
  spawner->maxSpawned = 3;
  test::Run(world, 60);
  EXPECT_EQ(spawner->spawnedCount(), 3);
  EXPECT_EQ(solver->actorCount(), 3);
  // A direct call to Spawn is not held back by maxSpawned: the count goes from 3 to 4.
  Object* extra = spawner->Spawn();
  ASSERT_NE(extra, nullptr);
  EXPECT_TRUE(extra->GetComponent<SoftBodyActor>()->isSimulated());
  EXPECT_EQ(spawner->spawnedCount(), 4);

  LogCapture log;
  spawner->actorTemplate = Ref<Object>();
  EXPECT_EQ(spawner->Spawn(), nullptr);
  EXPECT_EQ(log.Count("no actorTemplate"), 1);
}

}  // namespace
}  // namespace sm
