// The soft-body skin draws a stopped ball as the body the solver would build in its place, so a ball looks the same
// stopped and simulated whatever the solver's rest shape and particle-radius rule are.
#include <gtest/gtest.h>

#include "platform/core/object.h"
#include "platform/render/soft_mesh_renderer.h"
#include "platform/softbody/soft_body_actor.h"
#include "platform/softbody/soft_body_skin.h"
#include "platform/softbody/soft_body_system.h"
#include "platform/softbody/solver_component.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

struct SkinScene : ::testing::Test {
  World world{test::Headless()};
  Object* solverObject = nullptr;

  void SetUp() override {
    solverObject = world.CreateObject("solver");
    solverObject->AddComponent<SoftBodySolverComponent>()->gravity = Vec3(0);
  }

  SoftBodyActor* MakeBall(int particleCount, float radius, float particleRadius) {
    Object* o = world.CreateObject("ball");
    o->transform()->SetPosition({1, 2, 3});
    o->transform()->SetRotation(math::Euler({20, 35, -10}));
    // Uneven scale: the solver takes the smallest axis for the particles.
    o->transform()->SetLocalScale({1.0f, 1.5f, 1.25f});
    auto* a = o->AddComponent<SoftBodyActor>();
    a->particleCount = particleCount;
    a->radius = radius;
    a->particleRadius = particleRadius;
    o->AddComponent<SoftMeshRenderer>();
    o->AddComponent<SoftBodySkin>();
    return a;
  }
};

TEST_F(SkinScene, AStoppedBallIsDrawnAsTheSimulatedBodyAtRest) {
  struct Case {
    int particleCount;
    float radius, particleRadius;
  } cases[] = {
      {64, 0.3f, 0.0f},   // the rule: half the rest spacing
      {96, 0.5f, 0.04f},  // a radius of its own
      {48, 0.4f, 1.0f},   // capped at half the ball's radius
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.particleCount << " particles, radius " << c.radius << ", particle radius "
                                    << c.particleRadius);
    SoftBodyActor* actor = MakeBall(c.particleCount, c.radius, c.particleRadius);
    auto* skin = actor->gameObject()->GetComponent<SoftMeshRenderer>();
    test::Run(world, 1);
    ASSERT_FALSE(actor->isSimulated());
    ASSERT_TRUE(skin->hasSurface());
    const std::vector<Vec3> stopped = skin->surface().positions;
    const float stoppedInflate = skin->inflate;

    // Into the solver, built at rest where it stands; drawn from its particles before any step moves them.
    actor->transform()->SetParent(solverObject->transform(), true);
    ASSERT_TRUE(actor->isSimulated());
    actor->gameObject()->GetComponent<SoftBodySkin>()->LateUpdate();
    EXPECT_FLOAT_EQ(skin->inflate, actor->simulatedParticleRadius());
    EXPECT_FLOAT_EQ(stoppedInflate, actor->simulatedParticleRadius());
    const std::vector<Vec3>& simulated = skin->surface().positions;
    ASSERT_EQ(simulated.size(), stopped.size());
    float worst = 0;
    for (size_t i = 0; i < stopped.size(); ++i) worst = std::max(worst, glm::length(stopped[i] - simulated[i]));
    EXPECT_LT(worst, 1e-5f);
    world.Destroy(actor->gameObject());
    test::Run(world, 1);
  }
}

TEST_F(SkinScene, ACountTheSolverRefusesDrawsNothing) {
  SoftBodyActor* actor = MakeBall(3, 0.3f, 0.0f);
  test::Run(world, 2);
  EXPECT_FALSE(actor->gameObject()->GetComponent<SoftMeshRenderer>()->hasSurface());
  EXPECT_EQ(world.GetSystem<SoftBodySystem>().RestShape(3), nullptr);
  ASSERT_NE(world.GetSystem<SoftBodySystem>().RestShape(64), nullptr);
  EXPECT_EQ(world.GetSystem<SoftBodySystem>().RestShape(64)->points.size(), 64u);
}

}  // namespace
}  // namespace sm
