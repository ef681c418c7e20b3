// The ragdoll template: frozen by its editor-set locks, freed all at once by a hit, with the impulse on the hit
// part only, and its joints holding it together once it falls.
#include <gtest/gtest.h>

#include "PelluxRunTime/spawn/ragdoll.h"
#include "PelluxRunTime/spawn/spawn_types.h"
#include "platform/content/content.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/physics_settings.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/render_types.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

const std::filesystem::path CONTENT = std::filesystem::path(SM_SOURCE_DIR) / "content";
constexpr float DT = 0.02f;

class Ragdoll : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterSpawnTypes();
    RegisterRenderTypes();
  }
  Ragdoll() { PhysicsSettings::SetProject(PhysicsSettings::Defaults()); }

  World world{test::Headless()};
  RagdollBody* body = nullptr;
  std::vector<RagdollComponent*> parts;

  void SetUp() override {
    Object* floor = world.CreateObject("Floor");
    floor->AddComponent<PlaneCollider>();
    auto tpl = content::LoadTemplate(world, CONTENT, "templates/ragdoll.json");
    ASSERT_TRUE(tpl.ok()) << tpl.error();
    Object* doll = world.Instantiate(*tpl.value());
    body = doll->GetComponent<RagdollBody>();
    ASSERT_TRUE(body);
    for (auto& p : body->components) parts.push_back(p.get());
    ASSERT_EQ(parts.size(), 7u);
    Frames(1);
  }
  void Frames(int n) { test::Run(world, n, DT); }
  RagdollComponent* Part(std::string_view name) {
    for (RagdollComponent* p : parts)
      if (p->gameObject()->name == name) return p;
    return nullptr;
  }
  bool AllLocked(RigidbodyConstraints c) {
    for (RagdollComponent* p : parts)
      if (p->rigidbody()->constraints() != c) return false;
    return true;
  }
  // A ball of `tag` thrown at the spine from the front.
  Object* Throw(const char* tag) {
    Object* o = world.CreateObject("Thrown");
    o->tag = tag;
    o->transform()->SetPosition({0, 1.3f, -2});
    o->AddComponent<SphereCollider>()->SetRadius(0.2f);
    auto* rb = o->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetVelocity({0, 0, 12});
    return o;
  }
};

TEST_F(Ragdoll, StandsFrozenOnItsEditorSetLocksWithEveryJointBuilt) {
  Vec3 head = Part("Head")->transform()->position();
  Frames(50);
  EXPECT_TRUE(AllLocked(RigidbodyConstraints::FreezeAll));
  EXPECT_NEAR(glm::length(Part("Head")->transform()->position() - head), 0, 1e-4f);
  for (RagdollComponent* p : parts) {
    EXPECT_EQ(p->body.get(), body) << p->gameObject()->name;
    if (Joint* j = p->gameObject()->GetComponent<Joint>()) {
      EXPECT_TRUE(j->isActive()) << p->gameObject()->name;
    }
  }
}

TEST_F(Ragdoll, AHitFreesEveryPartAndOnlyTheHitPartTakesTheImpulse) {
  body->Freeze();
  Part("ArmL")->OnHit({0, 0, 5});
  EXPECT_TRUE(AllLocked(RigidbodyConstraints::None));
  for (RagdollComponent* p : parts) {
    Vec3 v = p->rigidbody()->velocity();
    if (p == Part("ArmL")) {
      EXPECT_NEAR(v.z, 5, 1e-4f) << "5 N·s on 1 kg";
    } else {
      EXPECT_EQ(v, Vec3(0)) << p->gameObject()->name;
    }
  }

  // Without a force: freed, and nothing moves it but gravity.
  body->Freeze();
  for (RagdollComponent* p : parts) p->rigidbody()->SetVelocity({0, 0, 0});
  Part("Head")->OnHit();
  EXPECT_TRUE(AllLocked(RigidbodyConstraints::None));
  for (RagdollComponent* p : parts) EXPECT_EQ(p->rigidbody()->velocity(), Vec3(0));
}

TEST_F(Ragdoll, UnFreezeClearsEditorSetLocksOfABodyNeverFrozenByCode) {
  Part("Spine")->rigidbody()->SetConstraints(RigidbodyConstraints::FreezePositionX);
  body->UnFreeze();
  EXPECT_TRUE(AllLocked(RigidbodyConstraints::None));
}

TEST_F(Ragdoll, APlayerHitterFreesItAndItsJointsHoldItTogether) {
  Object* dud = Throw("Untagged");
  Frames(30);
  EXPECT_TRUE(AllLocked(RigidbodyConstraints::FreezeAll)) << "only a \"Player\" object frees it";
  world.Destroy(dud);
  Throw("Player");
  Frames(30);
  EXPECT_TRUE(AllLocked(RigidbodyConstraints::None));
  Frames(120);
  // Fallen over, still in one piece: every joint holds its two parts at its anchor.
  EXPECT_LT(Part("Head")->transform()->position().y, 1.2f);
  for (RagdollComponent* p : parts) {
    auto* j = p->gameObject()->GetComponent<Joint>();
    if (!j) continue;
    ASSERT_TRUE(j->isActive()) << p->gameObject()->name;
    Transform* a = p->transform();
    Vec3 anchor = a->TransformPoint(j->anchor);
    Transform* b = j->connectedBody->transform();
    // The connected part's point that was at the anchor when the joint was built (its rest pose).
    float nearest = glm::length(anchor - b->position());
    EXPECT_LT(nearest, 0.6f) << p->gameObject()->name << " came apart";
  }
}

}  // namespace
}  // namespace sm
