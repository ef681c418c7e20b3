// Colour infection: rigid contacts between "Player" balls, the shooter, and soft bodies infecting through the
// solver's contact report.
#include <gtest/gtest.h>

#include "game/play/color_infection.h"
#include "platform/softbody/soft_body_actor.h"
#include "platform/softbody/solver_component.h"
#include "tests/game/play/rigid_fixture.h"

namespace sm {
namespace {

using test::ExpectColor;

const Color WHITE{1, 1, 1, 1};
const Color SICK{0.2f, 0.9f, 0.1f, 1};

class Infection : public test::RigidPlay {
 protected:
  RigidBall* Ball(Vec3 at, const char* name = "Ball", const char* tag = "Player") {
    Object* o = BallObject(at, name, tag);
    auto* b = o->AddComponent<RigidBall>();
    b->rgBody = o->GetComponent<Rigidbody>();
    b->mainRenderer = o->transform()->GetChild(0)->gameObject()->GetComponent<MeshRenderer>();
    b->infectedColor = SICK;
    return b;
  }
  static Color Shown(RigidBall* b) { return b->mainRenderer->material()->color(); }
};

TEST_F(Infection, PlayerBallsInfectEachOtherAndUntaggedOnesAreLeftAlone) {
  NoGravity();
  RigidBall* a = Ball({0, 0, 0}, "A");
  RigidBall* b = Ball({3, 0, 0}, "B");
  RigidBall* untagged = Ball({0, 5, 0}, "Untagged", "Untagged");
  Object* wall = world.CreateObject("Wall");
  wall->tag = "Player";
  wall->transform()->SetPosition({0, 5, 3});
  wall->AddComponent<BoxCollider>();
  Frames(1);
  b->AddForce({-8, 0, 0});
  untagged->AddForce({0, 0, 8});
  bool touched = false;
  for (int i = 0; i < 20 && !touched; ++i) {
    Frames(1);
    touched = a->infected;
  }
  ASSERT_TRUE(touched);
  EXPECT_TRUE(b->infected) << "both sides infect";
  Seconds(0.1f);
  ExpectColor(Shown(a), SICK);
  ExpectColor(Shown(b), SICK);

  // An untagged ball meeting a "Player" object that is not a ball: nothing changes on either side.
  Frames(20);
  EXPECT_FALSE(untagged->infected);
  ExpectColor(Shown(untagged), WHITE);
}

TEST_F(Infection, TheShooterFiresOneBallPerReleaseAtItsForce) {
  NoGravity();
  RigidBall* tpl = Ball({0, 0, 0}, "Template");
  tpl->gameObject()->SetActive(false);
  Object* target = world.CreateObject("Target");
  target->transform()->SetPosition({0, 0, 10});
  auto* shooter = world.CreateObject("Shooter")->AddComponent<BallShooter>();
  shooter->templateObject = tpl->gameObject();
  shooter->target = target->transform();
  shooter->force = 7;
  auto shots = [&] {
    int n = 0;
    std::vector<Object*> roots;
    world.GetRootObjects(roots);
    for (Object* o : roots) n += o->name == "Template" && o->activeSelf();
    return n;
  };
  Frames(1);
  Press();
  Frames(5);
  EXPECT_EQ(shots(), 0);
  Release();
  Frames(1);
  EXPECT_EQ(shots(), 1);
  Press();
  Frames(1);
  Release();
  Frames(1);
  EXPECT_EQ(shots(), 2);
  std::vector<Object*> roots;
  world.GetRootObjects(roots);
  for (Object* o : roots)
    if (o->name == "Template" && o->activeSelf()) {
      EXPECT_NEAR(o->GetComponent<Rigidbody>()->velocity().z, 7, 1e-3f);
    }
  target->transform()->SetPosition({0, 0, 0});
  EXPECT_EQ(shooter->direction(), Vec3(0));
}

TEST_F(Infection, SoftBallsInfectThroughTheSolversCloseContacts) {
  NoGravity();
  // A resting "Player" ball, and a soft "Player" ball just above it, held still by a zero-gravity solver whose
  // reports reach further than infection does.
  RigidBall* rigid = Ball({0, 0, 0}, "Rigid");
  rigid->rgBody->SetIsKinematic(true);
  Object* solverObject = world.CreateObject("Solver");
  solverObject->SetActive(false);  // the solver takes its settings when it wakes
  auto* solver = solverObject->AddComponent<SoftBodySolverComponent>();
  solver->gravity = Vec3(0.0f);
  solver->allowSleeping = false;
  solver->contactReportDistance = 0.3f;
  auto* infector = solverObject->AddComponent<ColorInfector>();
  infector->infectedColor = SICK;
  Object* soft = world.CreateObject("Soft", solverObject->transform());
  soft->tag = "Player";
  soft->transform()->SetPosition({0, 1.06f, 0});  // a gap of about 0.27 between the surfaces
  auto* actor = soft->AddComponent<SoftBodyActor>();
  actor->radius = 0.3f;
  actor->particleCount = 48;
  auto* skin = soft->AddComponent<MeshRenderer>();
  skin->SetSharedMaterial(std::make_shared<Material>("Soft", "Lit"));
  solverObject->SetActive(true);
  EXPECT_EQ(infector->solver(), solver);

  Frames(5);
  ASSERT_FALSE(solver->contacts().empty()) << "the solver reports the near miss";
  for (const auto& c : solver->contacts()) EXPECT_GE(c.distance, ColorInfector::CONTACT_DISTANCE);
  EXPECT_TRUE(infector->touched().empty());
  EXPECT_FALSE(rigid->infected);

  // Pressed onto the rigid ball: close contacts infect both.
  actor->AddForce({0, -6, 0});
  for (int i = 0; i < 30 && !rigid->infected; ++i) Frames(1);
  ASSERT_TRUE(rigid->infected);
  ASSERT_FALSE(infector->touched().empty());
  EXPECT_EQ(infector->touched()[0].get(), rigid->gameObject()->GetComponent<Collider>());
  Seconds(0.2f);
  ExpectColor(skin->material()->color(), SICK);
  ExpectColor(Shown(rigid), SICK);

  // Disabled, it no longer listens.
  infector->SetEnabled(false);
  rigid->infected = false;
  Frames(5);
  EXPECT_FALSE(rigid->infected);
}

}  // namespace
}  // namespace sm
