#include "physics_fixture.h"

#include <cmath>
#include <functional>
#include <vector>

#include "platform/physics/contact.h"

namespace sm::test {
namespace {

/// Records every contact notice its object receives.
class ContactLog final : public Component {
  SM_COMPONENT(ContactLog, Component)
  std::vector<Contact> contacts;
  /// Optional: run on each notice (after recording).
  std::function<void(const Contact&)> onContact;
  void OnContactBegin(const Contact& c) override {
    contacts.push_back(c);
    if (onContact) onContact(c);
  }
};

class ContactTest : public PhysicsFixture {};

TEST_F(ContactTest, OneNoticeOnBothObjectsAtTheStartOfAContact) {
  Object* floor = Floor();
  auto* floorLog = floor->AddComponent<ContactLog>();
  Rigidbody* ball = Ball({0, 2, 0});
  auto* ballLog = ball->gameObject()->AddComponent<ContactLog>();
  Frames(20);  // ~0.4 s: falls about 0.8
  EXPECT_TRUE(ballLog->contacts.empty());
  Frames(40);
  ASSERT_EQ(ballLog->contacts.size(), 1u);
  ASSERT_EQ(floorLog->contacts.size(), 1u);

  const Contact& b = ballLog->contacts[0];
  EXPECT_EQ(b.gameObject.get(), floor);
  EXPECT_EQ(b.collider.get(), floor->GetComponent<PlaneCollider>());
  EXPECT_EQ(b.thisCollider.get(), ball->gameObject()->GetComponent<SphereCollider>());
  EXPECT_EQ(b.rigidbody.get(), nullptr);  // the floor is static
  EXPECT_FALSE(b.isTrigger);
  ASSERT_GE(b.pointCount, 1);
  EXPECT_NEAR(b.points[0].normal.y, 1, 1e-3f);  // from the floor toward the ball
  EXPECT_NEAR(b.points[0].point.y, 0, 0.02f);
  EXPECT_LT(b.relativeVelocity.y, -5.0f);  // falling at ~6.3 units/s when it met the floor

  const Contact& f = floorLog->contacts[0];
  EXPECT_EQ(f.gameObject.get(), ball->gameObject());
  EXPECT_EQ(f.rigidbody.get(), ball);
  EXPECT_NEAR(f.points[0].normal.y, -1, 1e-3f);
  EXPECT_NEAR(glm::distance(f.relativeVelocity, -b.relativeVelocity), 0, 1e-5f);

  Frames(200);  // resting, and asleep for most of it
  EXPECT_EQ(ballLog->contacts.size(), 1u);
  EXPECT_EQ(floorLog->contacts.size(), 1u);

  ball->AddForce({0, 4, 0}, ForceMode::VelocityChange);  // off and back down: a new contact
  Frames(60);
  EXPECT_EQ(ballLog->contacts.size(), 2u);
  EXPECT_EQ(floorLog->contacts.size(), 2u);
}

TEST_F(ContactTest, TwoBodiesMeetingBothHearAndAHookMayDisableTheOther) {
  Rigidbody* a = Ball({-2, 0, 0}, 0.5f, 1, "A");
  Rigidbody* b = Ball({2, 0, 0}, 0.5f, 1, "B");
  a->SetUseGravity(false);
  b->SetUseGravity(false);
  a->SetVelocity({3, 0, 0});
  b->SetVelocity({-1, 0, 0});
  auto* logA = a->gameObject()->AddComponent<ContactLog>();
  auto* logB = b->gameObject()->AddComponent<ContactLog>();
  // The first to hear switches the other's collider off: the other still gets its notice.
  auto consume = [](const Contact& c) { c.collider->SetEnabled(false); };
  logA->onContact = consume;
  logB->onContact = consume;
  Frames(60);
  ASSERT_EQ(logA->contacts.size(), 1u);
  ASSERT_EQ(logB->contacts.size(), 1u);
  EXPECT_NEAR(logA->contacts[0].relativeVelocity.x, 4, 1e-3f);
  EXPECT_NEAR(logB->contacts[0].relativeVelocity.x, -4, 1e-3f);
  EXPECT_NEAR(logA->contacts[0].points[0].normal.x, -1, 1e-2f);  // from B toward A
  EXPECT_EQ(physics().colliderCount(), 0);
  EXPECT_EQ(physics().bodyCount(), 2);
}

TEST_F(ContactTest, TriggersReportOverlapsWithoutPushing) {
  Object* zone = BoxAt({0, 0, 0}, {2, 2, 2}, "Zone");
  zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
  auto* zoneLog = zone->AddComponent<ContactLog>();
  Rigidbody* rb = Ball({-4, 0, 0});
  rb->SetUseGravity(false);
  rb->SetVelocity({5, 0, 0});
  Frames(100);  // straight through: 10 units
  EXPECT_NEAR(rb->transform()->position().x, 6, 0.01f);
  EXPECT_NEAR(rb->velocity().x, 5, 1e-4f);
  ASSERT_EQ(zoneLog->contacts.size(), 1u);
  EXPECT_TRUE(zoneLog->contacts[0].isTrigger);
  EXPECT_EQ(zoneLog->contacts[0].rigidbody.get(), rb);
}

TEST_F(ContactTest, ATriggerRidingOnABodyMeetsStaticColliders) {
  BoxAt({5, 0, 0}, {1, 4, 4}, "Post");
  Rigidbody* rb = Ball({0, 0, 0}, 0.25f);
  rb->SetUseGravity(false);
  Object* sensor = SphereAt({0, 0, 0}, 1.0f, "Sensor");
  sensor->transform()->SetParent(rb->transform(), false);
  sensor->GetComponent<SphereCollider>()->SetIsTrigger(true);
  auto* sensorLog = sensor->AddComponent<ContactLog>();
  auto* bodyLog = rb->gameObject()->AddComponent<ContactLog>();
  rb->SetVelocity({2, 0, 0});
  Frames(80);  // 3.2 units: the sensor (radius 1) is still short of the post's face at x = 4.5
  EXPECT_TRUE(sensorLog->contacts.empty());
  Frames(40);  // it reaches the face at x = 3.5, the ball itself at 4.25
  ASSERT_EQ(sensorLog->contacts.size(), 1u);
  EXPECT_TRUE(sensorLog->contacts[0].isTrigger);
  EXPECT_EQ(sensorLog->contacts[0].collider->gameObject()->name, "Post");
  // The body's object hears of its child's trigger, then of its own ball hitting the post, which stops it.
  ASSERT_EQ(bodyLog->contacts.size(), 2u);
  EXPECT_TRUE(bodyLog->contacts[0].isTrigger);
  EXPECT_FALSE(bodyLog->contacts[1].isTrigger);
  EXPECT_NEAR(rb->transform()->position().x, 4.25f, 0.01f);
}

TEST_F(ContactTest, ABodyMadeOfChildCollidersRestsAndReportsEachOne) {
  Object* floor = Floor();
  auto* floorLog = floor->AddComponent<ContactLog>();
  Rigidbody* rb = world.CreateObject("Dumbbell")->AddComponent<Rigidbody>();
  rb->transform()->SetPosition({0, 2, 0});
  ContactLog* ends[2];
  for (int i = 0; i < 2; ++i) {
    Object* end = SphereAt({0, 0, 0}, 0.5f, i ? "Right" : "Left");
    end->transform()->SetParent(rb->transform(), false);
    end->transform()->SetLocalPosition({i ? 1.0f : -1.0f, 0, 0});
    ends[i] = end->AddComponent<ContactLog>();
  }
  auto* bodyLog = rb->gameObject()->AddComponent<ContactLog>();
  Frames(150);
  EXPECT_NEAR(rb->transform()->position().y, 0.5f, 0.01f);
  EXPECT_NEAR(math::Angle(rb->transform()->rotation(), math::IDENTITY), 0, 0.5f);  // landed flat
  EXPECT_EQ(ends[0]->contacts.size(), 1u);
  EXPECT_EQ(ends[1]->contacts.size(), 1u);
  EXPECT_EQ(bodyLog->contacts.size(), 2u);
  ASSERT_EQ(floorLog->contacts.size(), 2u);
  EXPECT_EQ(floorLog->contacts[0].rigidbody.get(), rb);
}

TEST_F(ContactTest, TheLayerMatrixDecidesWhatCollides) {
  PhysicsSettings s = PhysicsSettings::Defaults();
  s.layerNames[8] = "Ghost";
  s.SetCollide(8, 0, false);
  PhysicsSettings::SetProject(s);
  World w(PhysicsWorldSettings());
  Object* floor = w.CreateObject("Floor");
  floor->AddComponent<PlaneCollider>();
  auto* floorLog = floor->AddComponent<ContactLog>();
  Object* ghost = w.CreateObject("Ghost");
  ghost->SetLayer(8);
  ghost->transform()->SetPosition({0, 1, 0});
  ghost->AddComponent<SphereCollider>();
  ghost->AddComponent<Rigidbody>();
  for (int i = 0; i < 50; ++i) w.Step(DT);
  EXPECT_LT(ghost->transform()->position().y, -3.0f);  // fell through the floor
  EXPECT_TRUE(floorLog->contacts.empty());

  // Per world, at run time: stop it, lift it, let the layers collide again.
  PhysicsWorld& pw = w.GetSystem<PhysicsWorld>();
  EXPECT_FALSE(pw.GetLayerCollision(0, 8));
  pw.SetLayerCollision(8, 0, true);
  ghost->GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
  ghost->transform()->SetPosition({0, 1, 0});
  for (int i = 0; i < 100; ++i) w.Step(DT);
  EXPECT_NEAR(ghost->transform()->position().y, 0.5f, 0.01f);
  EXPECT_EQ(floorLog->contacts.size(), 1u);
}

TEST_F(ContactTest, GrowingARestingBodyDoesNotBeginItsContactAgain) {
  Floor();
  Rigidbody* rb = Ball({0, 0.5f, 0});
  auto* log = rb->gameObject()->AddComponent<ContactLog>();
  Frames(10);
  ASSERT_EQ(log->contacts.size(), 1u);
  for (int i = 0; i < 20; ++i) {
    rb->transform()->SetLocalScale(rb->transform()->localScale() * 1.02f);  // the shape is rebuilt every step
    Frames(1);
  }
  Frames(20);
  EXPECT_EQ(log->contacts.size(), 1u);
  EXPECT_NEAR(rb->transform()->position().y, 0.5f * std::pow(1.02f, 20.0f), 0.01f);  // pushed up as it grew
}

TEST_F(ContactTest, ReEnablingACollidersMakesANewContact) {
  Floor();
  Rigidbody* rb = Ball({0, 0.5f, 0});
  auto* log = rb->gameObject()->AddComponent<ContactLog>();
  Frames(10);
  ASSERT_EQ(log->contacts.size(), 1u);
  auto* sphere = rb->gameObject()->GetComponent<SphereCollider>();
  sphere->SetEnabled(false);
  sphere->SetEnabled(true);  // within one frame, still resting on the floor
  Frames(10);
  EXPECT_EQ(log->contacts.size(), 2u);
}

}  // namespace
}  // namespace sm::test
