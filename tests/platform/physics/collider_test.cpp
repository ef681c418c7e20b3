/*
 * Checks colliders from the outside, through the shape record each one reports and the overlap
 * queries of the physics world. Transform changes reach the physics side at a sync, which a frame
 * brings or SyncTransforms forces, so the tests run one of these before they look for a move;
 * enabling and disabling a collider needs no such step. The last test writes fields through the
 * type registry instead of the setters.
 */
#include "physics_fixture.h"

#include <array>

#include "platform/core/log.h"
#include "platform/physics/physics_types.h"

namespace sm::test {
namespace {

class ColliderTest : public PhysicsFixture {
 protected:
  /// Whether an overlap query around `p` finds `c`.
  bool FoundAt(Vec3 p, float r, const Collider* c) {
    std::array<Ref<Collider>, 8> hits;
    int n = physics().OverlapSphere(p, r, hits);
    for (int i = 0; i < n; ++i)
      if (hits[size_t(i)].get() == c) return true;
    return false;
  }
};

TEST_F(ColliderTest, StaticCollidersFollowMovesReparentingAndScale) {
  Object* o = SphereAt({0, 0, 0}, 0.5f);
  auto* sphere = o->GetComponent<SphereCollider>();
  ASSERT_TRUE(FoundAt({0, 0, 0}, 0.1f, sphere));

  o->transform()->SetPosition({5, 0, 0});
  EXPECT_TRUE(FoundAt({0, 0, 0}, 0.1f, sphere)) << "moves wait for the next sync";
  Frames(1);
  EXPECT_FALSE(FoundAt({0, 0, 0}, 0.1f, sphere));
  EXPECT_TRUE(FoundAt({5, 0, 0}, 0.1f, sphere));

  // Under a parent that moves and turns.
  Object* arm = world.CreateObject("Arm");
  o->transform()->SetParent(arm->transform(), false);
  o->transform()->SetLocalPosition({0, 0, 2});
  arm->transform()->SetPosition({10, 0, 0});
  arm->transform()->SetRotation(math::AngleAxis(90, {0, 1, 0}));  // +z turns toward +x
  physics().SyncTransforms();
  // The local offset (0, 0, 2) turns into (2, 0, 0) and is added to the arm's (10, 0, 0).
  EXPECT_TRUE(FoundAt({12, 0, 0}, 0.1f, sphere));
  EXPECT_NEAR(glm::distance(sphere->worldShape().position, Vec3(12, 0, 0)), 0, 1e-4f);

  // Scale: the largest axis of the lossy scale, from the parent too.
  arm->transform()->SetLocalScale({1, 3, 1});
  o->transform()->SetLocalScale({2, 1, 1});
  Frames(1);
  // The lossy scale is (2, 3, 1), so the radius is 0.5 × 3 = 1.5. The probe below reaches up to y
  // = 1.46, inside that but beyond the 1.0 that the child's own scale would give.
  EXPECT_NEAR(sphere->worldShape().radius, 0.5f * 3, 1e-5f);
  EXPECT_TRUE(FoundAt({12, 1.45f, 0}, 0.01f, sphere));

  Object* box = BoxAt({0, 0, 0}, {1, 2, 4});
  box->transform()->SetLocalScale({2, 1, 0.5f});
  Frames(1);
  // A box scales axis by axis: (1, 2, 4) × (2, 1, 0.5) = (2, 2, 2), then halved.
  EXPECT_EQ(box->GetComponent<BoxCollider>()->worldShape().halfExtents, Vec3(1, 1, 1));

  auto* cap = world.CreateObject("Capsule")->AddComponent<CapsuleCollider>();
  cap->SetDirection(0);
  cap->SetHeight(4);
  cap->SetRadius(0.5f);
  // The capsule lies along x, where the scale is 1, so its height stays 4; y and z scale the sides
  // by 2 and 1, which makes the radius 0.5 × 2 = 1.
  cap->transform()->SetLocalScale({1, 2, 1});
  physics().SyncTransforms();
  ColliderShape s = cap->worldShape();
  EXPECT_NEAR(s.radius, 1.0f, 1e-6f);      // the larger of the two side axes
  EXPECT_NEAR(s.halfHeight, 1.0f, 1e-6f);  // 4 / 2 − radius
  EXPECT_NEAR(glm::distance(s.rotation * math::UP, Vec3(1, 0, 0)), 0, 1e-5f);  // the record's axis is local +y
}

TEST_F(ColliderTest, CollidersOnChildrenOfABodyMoveWithIt) {
  Rigidbody* rb = Ball({0, 0, 0});
  // The numbers below assume that both velocities stay as set; gravity and angular drag would
  // change them.
  rb->SetUseGravity(false);
  rb->SetAngularDrag(0);
  Object* child = SphereAt({0, 0, 0}, 0.25f, "Child");
  auto* childSphere = child->GetComponent<SphereCollider>();
  EXPECT_EQ(childSphere->attachedRigidbody(), nullptr);
  child->transform()->SetParent(rb->transform(), false);
  child->transform()->SetLocalPosition({0, 0, 2});
  Frames(1);
  EXPECT_EQ(childSphere->attachedRigidbody(), rb);
  EXPECT_TRUE(childSphere->worldShape().attached);

  rb->SetVelocity({1, 0, 0});
  rb->SetAngularVelocity({0, 90, 0});  // +z turns toward +x
  Frames(50);                          // 1 s: moved by 1, turned by 90°
  Vec3 centre = rb->transform()->position();
  EXPECT_NEAR(centre.x, 1, 1e-2f);
  ColliderShape s = childSphere->worldShape();
  EXPECT_NEAR(glm::distance(s.position, centre + Vec3(2, 0, 0)), 0, 0.05f);
  // The spin adds nothing along x here, so the child has the body's 1; along z it is −2 × π/2,
  // about −3.14.
  EXPECT_NEAR(s.velocity.x, 1, 0.05f);
  EXPECT_NEAR(s.velocity.z, -2 * 90 * DEG2RAD, 0.05f);  // ω × r at the child
  EXPECT_TRUE(FoundAt(s.position, 0.01f, childSphere));

  // Taken off the body: static again.
  child->transform()->SetParent(nullptr);
  Frames(1);
  EXPECT_EQ(childSphere->attachedRigidbody(), nullptr);
  Vec3 p = childSphere->worldShape().position;
  // The body goes on by about 0.2 in these frames, so a collider still tied to it would drift.
  Frames(10);
  EXPECT_NEAR(glm::distance(childSphere->worldShape().position, p), 0, 1e-5f);

  // A body that leaves gives its colliders back to the scene.
  auto* own = rb->gameObject()->GetComponent<SphereCollider>();
  rb->SetEnabled(false);
  // No frame runs in between: disabling the body frees its colliders at once.
  EXPECT_EQ(own->attachedRigidbody(), nullptr);
  EXPECT_FALSE(own->worldShape().attached);
}

TEST_F(ColliderTest, RegistryIdsMapBackAndEnableTakesEffectAtOnce) {
  auto* a = SphereAt({0, 0, 0})->GetComponent<SphereCollider>();
  auto* b = BoxAt({3, 0, 0}, {1, 1, 1})->GetComponent<BoxCollider>();
  auto* t = SphereAt({6, 0, 0})->GetComponent<SphereCollider>();
  t->SetIsTrigger(true);
  ASSERT_NE(a->id(), 0u);
  ASSERT_NE(a->id(), b->id());
  EXPECT_EQ(physics().ColliderFromId(a->id()), a);
  EXPECT_EQ(physics().ColliderFromId(b->id()), b);
  EXPECT_EQ(physics().ColliderFromId(0), nullptr);
  EXPECT_EQ(physics().Shapes().size(), 3u);
  int solids = 0;
  // Shapes() counts the trigger, this walk leaves it out: three against two.
  physics().ForEachSolidShape([&](const ColliderShape& s) {
    ++solids;
    EXPECT_NE(s.id, t->id());
  });
  EXPECT_EQ(solids, 2);

  uint32_t id = a->id();
  a->SetEnabled(false);
  EXPECT_EQ(a->id(), id);  // kept while disabled
  EXPECT_EQ(physics().Shapes().size(), 2u);
  EXPECT_FALSE(FoundAt({0, 0, 0}, 0.1f, a));  // gone from queries at once
  a->SetEnabled(true);
  EXPECT_TRUE(FoundAt({0, 0, 0}, 0.1f, a));
  EXPECT_EQ(a->id(), id);

  world.Destroy(a->gameObject());
  Frames(1);
  // An id kept after its collider is gone finds nothing, even once the slot has a new owner, so a
  // stale id cannot reach the wrong collider.
  EXPECT_EQ(physics().ColliderFromId(id), nullptr);
  auto* c = SphereAt({9, 0, 0})->GetComponent<SphereCollider>();  // reuses the slot, not the id
  EXPECT_NE(c->id(), id);
  EXPECT_EQ(physics().ColliderFromId(id), nullptr);
  EXPECT_EQ(physics().ColliderFromId(c->id()), c);

  // Colliders on templates and inactive objects stay out.
  Object* tmpl = world.CreateTemplate("T");
  tmpl->AddComponent<SphereCollider>();
  Object* off = world.CreateObject("Off");
  off->SetActive(false);
  off->AddComponent<SphereCollider>();
  // Left are b, t and c; the one on "Off" joins when its object is activated.
  EXPECT_EQ(physics().colliderCount(), 3);
  off->SetActive(true);
  EXPECT_EQ(physics().colliderCount(), 4);
}

TEST_F(ColliderTest, ContentValuesOutOfRangeAreReplacedWhenEnabled) {
  LogCapture log;
  RegisterPhysicsTypes();
  const TypeInfo* capsuleType = TypeRegistry::Find("CapsuleCollider");
  ASSERT_NE(capsuleType, nullptr);
  ASSERT_NE(TypeRegistry::Find("Rigidbody"), nullptr);
  Object* o = world.CreateTemplate("T");
  auto* cap = static_cast<CapsuleCollider*>(o->AddComponent(*capsuleType));
  // As content would set them, bypassing the setters.
  const TypeInfo& type = cap->GetType();
  int seven = 7;
  float negative = -2;
  type.FindField("direction")->ops->assign(type.FindField("direction")->ptr(cap), &seven);
  type.FindField("radius")->ops->assign(type.FindField("radius")->ptr(cap), &negative);
  // Bad values are corrected on the clone and not refused: direction 7 becomes 1 and radius −2
  // becomes 0, each with a log message.
  Object* clone = world.Instantiate(*o);
  auto* c = clone->GetComponent<CapsuleCollider>();
  EXPECT_EQ(c->direction(), 1);
  EXPECT_EQ(c->radius(), 0);
  EXPECT_GE(log.Count("capsule direction"), 1);
  EXPECT_GE(log.Count("radius must be"), 1);
}

}  // namespace
}  // namespace sm::test
