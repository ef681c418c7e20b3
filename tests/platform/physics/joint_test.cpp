// Joints: limits that hold under load, breaking at the break force, and the joint's life with its bodies.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/joint.h"
#include "tests/platform/physics/physics_fixture.h"

namespace sm {
namespace {

using test::PhysicsFixture;

class Joints : public PhysicsFixture {
 protected:
  // A 1 kg bar along +x from the origin, its body at its middle.
  Rigidbody* Bar(Vec3 middle = {0.5f, 2, 0}) {
    Object* o = BoxAt(middle, {1, 0.1f, 0.1f}, "Bar");
    return o->AddComponent<Rigidbody>();
  }
  // Pushes a body with a constant force each physics step.
  struct Push : Component {
    SM_COMPONENT(Push, Component)
    Vec3 force{0};
    void FixedUpdate() override { gameObject()->GetComponent<Rigidbody>()->AddForce(force); }
  };
  // Degrees the bar has turned about z from lying along +x.
  static float TurnZ(const Rigidbody* rb) {
    Vec3 x = rb->transform()->rotation() * Vec3(1, 0, 0);
    return glm::degrees(std::atan2(x.y, x.x));
  }
};

TEST_F(Joints, HingeNeverBendsPastItsLimitUnderLoad) {
  struct Case {
    bool limits;
    float lowest;  // the lowest turn reached must lie at or below this
    float floor;   // and never below this
  };
  for (Case c : {Case{true, -28, -31.5f}, Case{false, -80, -181}}) {
    SCOPED_TRACE(c.limits ? "limited" : "free");
    Rigidbody* bar = Bar();
    bar->gameObject()->AddComponent<Push>()->force = {0, -20, 0};
    auto* hinge = bar->gameObject()->AddComponent<HingeJoint>();
    hinge->anchor = {-0.5f, 0, 0};
    hinge->axis = {0, 0, 1};
    hinge->useLimits = c.limits;
    hinge->lowerLimit = -30;
    hinge->upperLimit = 30;
    float lowest = 0;
    for (int i = 0; i < 150; ++i) {
      Frames(1);
      lowest = std::min(lowest, TurnZ(bar));
      if (c.limits) {
        EXPECT_NEAR(hinge->angle(), TurnZ(bar), 1.0f);
      }
    }
    EXPECT_TRUE(hinge->isActive());
    EXPECT_LE(lowest, c.lowest);
    EXPECT_GE(lowest, c.floor);
    // The hinge point stays where it was.
    Vec3 end = bar->transform()->position() + bar->transform()->rotation() * Vec3(-0.5f, 0, 0);
    EXPECT_NEAR(glm::length(end - Vec3(0, 2, 0)), 0, 0.02f);
    world.Destroy(bar->gameObject());
    Frames(1);
  }
}

TEST_F(Joints, AHingedPendulumSwingsFreely) {
  // Released 45 degrees out from below its pivot: it swings through and up the other side, losing little.
  Rigidbody* bob = Ball({-0.55f, 1.0f, 0}, 0.11f, 0.5f, "Bob");
  bob->SetAngularDrag(0);
  auto* hinge = bob->gameObject()->AddComponent<HingeJoint>();
  hinge->anchor = {0.55f, 0.55f, 0};
  hinge->axis = {0, 0, 1};
  float maxX = -1;
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    maxX = std::max(maxX, bob->transform()->position().x);
  }
  EXPECT_GT(maxX, 0.45f);
}

TEST_F(Joints, ConeTwistHoldsItsSwingAndTwist) {
  // A pendulum hanging from the world, kicked sideways or spun about its own length.
  struct Case {
    Vec3 kick, spin;
    float minSwing, maxSwing, minTwist, maxTwist;
  };
  for (Case c : {Case{{6, 0, 0}, {0, 0, 0}, 15, 23, -1, 1}, Case{{0, 0, 0}, {0, 180, 0}, -1, 1, 7, 12}}) {
    SCOPED_TRACE(c.kick.x);
    Object* o = BoxAt({0, 1, 0}, {0.1f, 1, 0.1f}, "Pendulum");
    Rigidbody* rb = o->AddComponent<Rigidbody>();
    auto* cone = o->AddComponent<ConeTwistJoint>();
    cone->anchor = {0, 0.5f, 0};
    cone->axis = {0, -1, 0};
    cone->swingAxis = {1, 0, 0};
    cone->swingSpan1 = cone->swingSpan2 = 20;
    cone->twistSpan = 10;
    Frames(1);
    rb->AddForce(c.kick, ForceMode::VelocityChange);
    rb->AddTorque(c.spin, ForceMode::VelocityChange);
    float maxSwing = 0, maxTwist = 0;
    for (int i = 0; i < 100; ++i) {
      Frames(1);
      Quat q = rb->transform()->rotation();
      Vec3 down = q * Vec3(0, -1, 0);
      maxSwing = std::max(maxSwing, glm::degrees(std::acos(std::clamp(-down.y, -1.0f, 1.0f))));
      Quat twist = glm::normalize(Quat(q.w, 0, q.y, 0));
      maxTwist = std::max(maxTwist, std::abs(glm::degrees(2 * std::atan2(twist.y, twist.w))));
    }
    EXPECT_GE(maxSwing, c.minSwing);
    EXPECT_LE(maxSwing, c.maxSwing);
    EXPECT_GE(maxTwist, c.minTwist);
    EXPECT_LE(maxTwist, c.maxTwist);
    world.Destroy(o);
    Frames(1);
  }
}

TEST_F(Joints, BreakAtTheirBreakForce) {
  // A 1 kg ball held to the world by a fixed joint takes 9.81 N of gravity.
  struct Case {
    float breakForce;
    bool breaks;
  };
  for (Case c : {Case{5, true}, Case{20, false}, Case{0, false}}) {
    SCOPED_TRACE(c.breakForce);
    Rigidbody* ball = Ball({0, 3, 0});
    auto* fixed = ball->gameObject()->AddComponent<FixedJoint>();
    fixed->breakForce = c.breakForce;
    Ref<FixedJoint> ref = fixed;
    Frames(50);
    EXPECT_EQ(ref.get() == nullptr, c.breaks) << "a broken joint is destroyed with the frame";
    EXPECT_EQ(ball->transform()->position().y < 2, c.breaks);
    world.Destroy(ball->gameObject());
    Frames(1);
  }
}

TEST_F(Joints, FixedChainHoldsTheRestPoseBetweenBodies) {
  Rigidbody* a = Ball({0, 3, 0});
  Rigidbody* b = Ball({1, 3.5f, 0});
  a->gameObject()->AddComponent<FixedJoint>();  // to the world
  // The joint is listed before its connected body is simulated: it waits for it.
  b->SetEnabled(false);
  auto* ab = b->gameObject()->AddComponent<FixedJoint>();
  ab->connectedBody = a;
  Frames(2);
  EXPECT_FALSE(ab->isActive());
  b->SetEnabled(true);
  Frames(60);
  EXPECT_TRUE(ab->isActive());
  EXPECT_NEAR(glm::length(b->transform()->position() - Vec3(1, 3.5f, 0)), 0, 0.05f);
  EXPECT_NEAR(glm::length(a->transform()->position() - Vec3(0, 3, 0)), 0, 0.05f);
}

TEST_F(Joints, LiveAndDieWithTheirBodies) {
  Rigidbody* anchor = Ball({0, 3, 0}, 0.5f, 1, "Anchor");
  anchor->SetIsKinematic(true);
  Rigidbody* hanging = Ball({0, 2, 0}, 0.4f, 1, "Hanging");
  auto* joint = hanging->gameObject()->AddComponent<FixedJoint>();
  joint->connectedBody = anchor;
  Frames(30);
  ASSERT_TRUE(joint->isActive());
  EXPECT_NEAR(hanging->transform()->position().y, 2, 0.05f);

  // Disabled: the body falls; enabled again: held where it is now.
  joint->SetEnabled(false);
  EXPECT_FALSE(joint->isActive());
  Frames(10);
  float dropped = hanging->transform()->position().y;
  EXPECT_LT(dropped, 1.9f);
  joint->SetEnabled(true);
  hanging->SetVelocity({0, 0, 0});
  Frames(30);
  EXPECT_NEAR(hanging->transform()->position().y, dropped, 0.1f);

  // The connected body destroyed: the joint no longer acts (it does not fall back to the world).
  world.Destroy(anchor->gameObject());
  Frames(20);
  EXPECT_FALSE(joint->isActive());
  EXPECT_LT(hanging->transform()->position().y, dropped - 0.5f);

  // Its own body destroyed with the object: nothing dangles.
  world.Destroy(hanging->gameObject());
  Frames(2);
  EXPECT_EQ(physics().bodyCount(), 0);
}

}  // namespace
}  // namespace sm
