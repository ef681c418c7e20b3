/*
 * Drives rigid bodies through their setters, forces and moves, steps the world, and compares the
 * resulting motion with values worked out by hand. Much of it turns on timing: some calls must
 * show in the velocity at once, others only after the next step, and tests check both sides of
 * that step. Tests that repeat a scene build a new World for each run, so no body, contact or
 * sleep state carries over. Gravity is switched off wherever it would blur the number under test.
 */
#include "physics_fixture.h"

#include <cstring>
#include <vector>

#include "platform/core/log.h"

namespace sm::test {
namespace {

using RC = RigidbodyConstraints;

class RigidbodyTest : public PhysicsFixture {};

TEST_F(RigidbodyTest, DroppedBallComesToRestOneRadiusAboveTheFloor) {
  struct Case {
    const char* floor;
    float radius;
  };
  for (Case c : {Case{"plane", 0.5f}, Case{"box", 0.5f}, Case{"plane", 0.2f}, Case{"box", 1.5f}}) {
    World w(PhysicsWorldSettings());
    Object* floor = w.CreateObject("Floor");
    // Wrapping in std::string compares the text; comparing two const char pointers would compare
    // addresses.
    if (std::string(c.floor) == "plane") {
      floor->AddComponent<PlaneCollider>();
    } else {
      // Half the box's height below zero puts its top at y = 0, level with the plane, so both
      // floors share one expected height.
      floor->transform()->SetPosition({0, -0.5f, 0});
      floor->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
    }
    Object* ball = w.CreateObject("Ball");
    ball->transform()->SetPosition({0, 3, 0});
    ball->AddComponent<SphereCollider>()->SetRadius(c.radius);
    Rigidbody* rb = ball->AddComponent<Rigidbody>();
    // Six simulated seconds cover the fall, the settling and the quiet time needed before the body
    // sleeps.
    for (int i = 0; i < 300; ++i) w.Step(DT);
    EXPECT_NEAR(ball->transform()->position().y, c.radius, 0.01f) << c.floor << " r=" << c.radius;
    EXPECT_NEAR(ball->transform()->position().x, 0, 1e-3f) << c.floor;
    EXPECT_LT(math::Magnitude(rb->velocity()), 0.05f) << c.floor;
    EXPECT_TRUE(rb->IsSleeping()) << c.floor << ": at rest for more than the deactivation time";
  }
}

// At speed 10 the ball moves 0.2 per step, the full diameter of the smallest one, so the contact
// cannot rely on a deep overlap being seen first. At speed 1 the 300 steps allow 6 units of
// travel, enough for the 4.4 the smallest ball needs.
TEST_F(RigidbodyTest, WithoutBouncinessABallStopsAtAWallWhateverItsSizeAndSpeed) {
  for (float radius : {0.1f, 0.25f, 0.5f})
    for (float speed : {1.0f, 2.0f, 5.0f, 10.0f}) {
      World w(PhysicsWorldSettings());
      Object* post = w.CreateObject("Post");
      post->transform()->SetPosition({5, 0, 0});
      post->AddComponent<BoxCollider>()->SetSize({1, 4, 4});  // face at x = 4.5
      Object* b = w.CreateObject("Ball");
      b->AddComponent<SphereCollider>()->SetRadius(radius);
      auto* rb = b->AddComponent<Rigidbody>();
      // With gravity the slow balls would drop below the post, which reaches only to y = -2,
      // before getting to it.
      rb->SetUseGravity(false);
      rb->SetVelocity({speed, 0, 0});
      for (int i = 0; i < 300; ++i) w.Step(DT);
      EXPECT_NEAR(b->transform()->position().x, 4.5f - radius, 0.005f) << "r=" << radius << " v=" << speed;
      EXPECT_NEAR(rb->velocity().x, 0, 1e-3f) << "r=" << radius << " v=" << speed << ": bounced back";
    }
}

TEST_F(RigidbodyTest, VelocityChangeIgnoresMassAndImpulseDividesByIt) {
  Rigidbody* light = Ball({-5, 5, 0}, 0.5f, 1.0f, "Light");
  Rigidbody* heavy = Ball({5, 5, 0}, 0.5f, 4.0f, "Heavy");
  light->SetUseGravity(false);
  heavy->SetUseGravity(false);

  light->AddForce({2, 0, 0}, ForceMode::VelocityChange);
  heavy->AddForce({2, 0, 0}, ForceMode::VelocityChange);
  EXPECT_NEAR(light->velocity().x, 2, 1e-5f);  // at once, before any step
  EXPECT_NEAR(heavy->velocity().x, 2, 1e-5f);

  // The same impulse of 4 gives 4 / 1 = 4 to the light body and 4 / 4 = 1 to the heavy one, again
  // before any step.
  light->AddForce({0, 0, 4}, ForceMode::Impulse);
  heavy->AddForce({0, 0, 4}, ForceMode::Impulse);
  EXPECT_NEAR(light->velocity().z, 4, 1e-5f);
  EXPECT_NEAR(heavy->velocity().z, 1, 1e-5f);

  // Force and acceleration act over the next step.
  light->AddForce({0, 10, 0}, ForceMode::Force);
  heavy->AddForce({0, 10, 0}, ForceMode::Acceleration);
  // Still zero, because a Force is held until the step applies it.
  EXPECT_NEAR(light->velocity().y, 0, 1e-6f);
  Frames(1);
  EXPECT_NEAR(light->velocity().y, 10 * DT / 1.0f, 1e-4f);
  EXPECT_NEAR(heavy->velocity().y, 10 * DT, 1e-4f);  // whatever the mass
  Frames(1);  // forces do not linger
  // A force that was not cleared after its step would have brought this to 0.4.
  EXPECT_NEAR(light->velocity().y, 10 * DT, 1e-4f);
  // Two steps at 2 units/s add 0.08, so x ends at -4.92.
  EXPECT_NEAR(light->transform()->position().x, -5 + 2 * 2 * DT, 1e-4f);
}

TEST_F(RigidbodyTest, WhatIsGivenBeforeTheBodyStartsIsKept) {
  Object* o = world.CreateTemplate("Template");
  o->AddComponent<SphereCollider>();
  Rigidbody* t = o->AddComponent<Rigidbody>();
  t->SetUseGravity(false);
  Object* clone = world.Instantiate(*o);  // live: the body starts here
  // Takes the body out of the simulation, so the calls below must be remembered until it is active
  // again.
  clone->SetActive(false);
  Rigidbody* rb = clone->GetComponent<Rigidbody>();
  rb->AddForce({0, 0, 3}, ForceMode::VelocityChange);
  rb->SetMass(2);
  rb->AddForce({6, 0, 0}, ForceMode::Impulse);
  clone->SetActive(true);
  // The velocity change stays 3 although the mass is set after it, while the impulse gives 6 / 2 =
  // 3 with the new mass.
  EXPECT_NEAR(rb->velocity().z, 3, 1e-5f);
  EXPECT_NEAR(rb->velocity().x, 3, 1e-5f);
  clone->SetActive(false);  // leaving the simulation forgets the velocity
  clone->SetActive(true);
  EXPECT_EQ(rb->velocity(), Vec3(0.0f));
}

TEST_F(RigidbodyTest, ConstraintsFreezeAndRelease) {
  Rigidbody* rb = Ball({0, 5, 0});
  rb->AddForce({1, 0, 0}, ForceMode::VelocityChange);
  rb->SetAngularVelocity({0, 90, 0});
  Frames(5);
  ASSERT_LT(rb->velocity().y, -0.5f);

  rb->SetConstraints(RC::FreezePositionY | RC::FreezeRotationY);
  // Pins the numeric flag values: 36 is 32 + 4, one bit for each of the two flags, so renumbering
  // them fails here.
  EXPECT_EQ(int(rb->constraints()), 36);
  EXPECT_EQ(rb->velocity().y, 0);  // the frozen part of the motion is gone at once
  EXPECT_EQ(rb->angularVelocity().y, 0);
  float y = rb->transform()->position().y;
  float x = rb->transform()->position().x;
  rb->AddForce({0, 5, 0}, ForceMode::VelocityChange);
  // Only the y part is to be dropped; the x part must survive, and 20 steps at 1 unit/s then cover
  // about 0.4.
  rb->SetVelocity({1, 3, 0});
  Frames(20);
  EXPECT_NEAR(rb->transform()->position().y, y, 1e-5f);
  EXPECT_GT(rb->transform()->position().x, x + 0.3f);  // free axes still move

  rb->SetConstraints(RC::FreezeAll);
  // 126 has six bits set, one per position and rotation axis.
  EXPECT_EQ(int(rb->constraints()), 126);
  Vec3 p = rb->transform()->position();
  rb->AddForce({3, 3, 3}, ForceMode::Impulse);
  rb->AddTorque({0, 0, 50}, ForceMode::VelocityChange);
  Frames(20);
  EXPECT_LT(glm::distance(rb->transform()->position(), p), 1e-5f);
  EXPECT_LT(math::Magnitude(rb->angularVelocity()), 1e-4f);

  rb->SetConstraints(RC::None);  // released: gravity pulls again
  // Ten steps from rest drop the body about 0.2. Had the impulse given while frozen been stored,
  // its upward part would have outweighed that.
  Frames(10);
  EXPECT_LT(rb->transform()->position().y, p.y - 0.1f);
}

TEST_F(RigidbodyTest, DragTakesItsShareOfVelocityEachStep) {
  Rigidbody* rb = Ball({0, 0, 0});
  rb->SetUseGravity(false);
  rb->SetDrag(5);  // 10 % per 0.02 s step
  rb->SetVelocity({10, 0, 0});
  Frames(3);
  // The factor is 1 - 5 * 0.02 = 0.9 per step, giving 7.29. Exponential decay would give about
  // 7.41, well outside the tolerance.
  EXPECT_NEAR(rb->velocity().x, 10 * 0.9f * 0.9f * 0.9f, 1e-3f);
}

TEST_F(RigidbodyTest, SettingTheTransformTeleportsAndKeepsVelocity) {
  Rigidbody* rb = Ball({0, 0, 0});
  rb->SetUseGravity(false);
  rb->SetVelocity({1, 0, 0});
  Frames(1);
  rb->transform()->SetPosition({10, 2, 0});
  Frames(1);
  // One step of its own motion is added to the new place. If the jump were read as movement, the
  // velocity would be near 500 instead of 1.
  EXPECT_NEAR(rb->transform()->position().x, 10 + DT, 1e-4f);
  EXPECT_NEAR(rb->transform()->position().y, 2, 1e-5f);
  EXPECT_NEAR(rb->velocity().x, 1, 1e-5f);
}

TEST_F(RigidbodyTest, ChildBodiesFollowTheirOwnPhysicsNotTheirParents) {
  Rigidbody* parent = Ball({0, 0, 0}, 0.5f, 1, "Parent");
  Rigidbody* child = Ball({0, 0, 0}, 0.5f, 1, "Child");
  child->transform()->SetParent(parent->transform());
  // Done before the first step, so the two balls, both created at the origin, are never simulated
  // overlapping.
  child->transform()->SetLocalPosition({5, 0, 0});
  parent->SetUseGravity(false);
  child->SetUseGravity(false);
  parent->SetVelocity({0, 1, 0});
  child->SetVelocity({0, 0, 1});
  Frames(50);
  EXPECT_NEAR(glm::distance(parent->transform()->position(), Vec3(0, 1, 0)), 0, 1e-3f);
  // Had the child been carried along by its parent, its y would be 1 as well.
  EXPECT_NEAR(glm::distance(child->transform()->position(), Vec3(5, 0, 1)), 0, 1e-3f);
}

TEST_F(RigidbodyTest, MovePositionIsStoppedByWallsAndKeepsTheBodysVelocity) {
  BoxAt({3, 0, 0}, {1, 4, 4}, "Wall");  // face at x = 2.5
  Rigidbody* rb = Ball({0, 0, 0});
  rb->SetUseGravity(false);
  rb->SetVelocity({0, 0, 0.5f});
  for (int i = 1; i <= 50; ++i) {
    // Reading the position anew keeps the target 0.1 ahead. The ball reaches the wall after about
    // 20 moves and the other 30 press against it.
    Vec3 p = rb->position();
    rb->MovePosition(p + Vec3(0.1f, 0, 0));  // 5 units/s toward the wall
    Frames(1);
  }
  EXPECT_NEAR(rb->transform()->position().x, 2.0f, 0.02f);  // blocked one radius before the face
  EXPECT_NEAR(rb->transform()->position().z, 0.0f, 1e-3f);  // moved only where it was sent
  EXPECT_NEAR(rb->velocity().z, 0.5f, 1e-3f);               // its own velocity is back once the moves end
  Frames(10);
  EXPECT_NEAR(rb->transform()->position().z, 10 * DT * 0.5f, 1e-3f);

  rb->SetUseGravity(true);
  rb->SetVelocity({0, 0, 0});
  Vec3 start = rb->position();
  // A single step has to cover the whole unit. Gravity alone would add a drop of about 0.004, more
  // than the tolerance allows.
  rb->MovePosition(start + Vec3(-1, 0, 0));
  Frames(1);
  EXPECT_NEAR(glm::distance(rb->transform()->position(), start + Vec3(-1, 0, 0)), 0, 1e-3f);  // gravity included
}

TEST_F(RigidbodyTest, KinematicBodiesMoveByCodeAndPushDynamicOnes) {
  Rigidbody* pusher = Ball({0, 0, 0}, 0.5f, 1, "Pusher");
  pusher->SetIsKinematic(true);
  Rigidbody* ball = Ball({1.5f, 0, 0}, 0.5f, 1, "Target");
  ball->SetUseGravity(false);
  pusher->AddForce({10, 0, 0}, ForceMode::VelocityChange);  // ignored
  for (int i = 1; i <= 25; ++i) {
    // Targets are absolute, so 25 steps end at 2.5. Contact starts near x = 0.5, where the centres
    // are one unit apart, and the target must then stay about that far ahead.
    pusher->MovePosition({0.1f * float(i), 0, 0});
    pusher->MoveRotation(math::AngleAxis(2.0f * float(i), {0, 1, 0}));
    Frames(1);
  }
  EXPECT_NEAR(pusher->transform()->position().x, 2.5f, 1e-4f);
  EXPECT_NEAR(math::Angle(pusher->transform()->rotation(), math::AngleAxis(50, {0, 1, 0})), 0, 0.01f);
  EXPECT_GT(ball->transform()->position().x, 3.4f);  // pushed ahead
  EXPECT_GT(ball->velocity().x, 1.0f);
  EXPECT_FALSE(pusher->IsSleeping());

  pusher->transform()->SetPosition({-10, 0, 0});  // a transform set is a teleport
  Frames(1);
  EXPECT_NEAR(pusher->position().x, -10, 1e-5f);
}

TEST_F(RigidbodyTest, SleepingBodiesWakeWhenPushed) {
  Floor();
  Rigidbody* rb = Ball({0, 0.5f, 0});
  Frames(5);
  rb->Sleep();
  EXPECT_TRUE(rb->IsSleeping());
  Frames(5);
  EXPECT_TRUE(rb->IsSleeping());
  rb->AddForce({0, 3, 0}, ForceMode::VelocityChange);
  EXPECT_FALSE(rb->IsSleeping());
  Frames(5);
  // Five steps at 3 units/s rise 0.3 and gravity takes back about 0.06, so the ball should be near
  // 0.74.
  EXPECT_GT(rb->transform()->position().y, 0.7f);
}

TEST_F(RigidbodyTest, TheSameSceneGivesTheSameBits) {
  auto run = [] {
    World w(PhysicsWorldSettings());
    w.CreateObject("Floor")->AddComponent<PlaneCollider>();
    std::vector<Transform*> balls;
    for (int i = 0; i < 30; ++i) {
      Object* o = w.CreateObject("Ball");
      // Heights are 1.1 apart and the largest diameter is 0.72, so no two balls start in contact;
      // the small sideways offsets make the pile collide unevenly.
      o->transform()->SetPosition({0.37f * float(i % 5), 1.0f + 1.1f * float(i), 0.21f * float(i % 3)});
      o->AddComponent<SphereCollider>()->SetRadius(0.3f + 0.02f * float(i % 4));
      o->AddComponent<Rigidbody>()->SetVelocity({0.1f * float(i % 7), 0, 0});
      balls.push_back(o->transform());
    }
    for (int i = 0; i < 200; ++i) w.Step(DT);
    std::vector<float> out;
    // The values are copied out while the local world still exists, since the transforms belong to
    // its objects.
    for (Transform* t : balls)
      for (float v : {t->position().x, t->position().y, t->position().z, t->rotation().w}) out.push_back(v);
    return out;
  };
  std::vector<float> a = run(), b = run();
  ASSERT_EQ(a.size(), b.size());
  // Compares bytes, which is stricter than ==: 0.0 and -0.0 would count as different.
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
}

TEST_F(RigidbodyTest, BadValuesAreLoggedAndReplaced) {
  LogCapture log;
  Rigidbody* rb = Ball({0, 0, 0});
  rb->SetMass(-3);
  // A negative mass becomes 1, while a positive one that is too small is raised to 1e-4; both log
  // the same message, hence the count of 2.
  EXPECT_EQ(rb->mass(), 1.0f);
  rb->SetMass(1e-9f);
  EXPECT_EQ(rb->mass(), 1e-4f);
  EXPECT_EQ(log.Count("mass must be at least"), 2);
  rb->SetVelocity({NAN, 0, 0});
  // One NaN component must not reach the simulation. The body was at rest before, so this does not
  // tell a reset to zero from keeping the old velocity.
  EXPECT_EQ(rb->velocity(), Vec3(0.0f));
}

}  // namespace
}  // namespace sm::test
