// World::Validate and the assertions: a world that churns stays sound, a broken rule stops the program, and the
// sanitizer build has both switched on.
#include <gtest/gtest.h>

#include "platform/core/assert.h"
#include "platform/core/object.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

struct Spawner final : Component {
  SM_COMPONENT(Spawner, Component)
  int frame = 0;
  void Update() override {
    // Objects made, reparented and destroyed from inside the frame, the case the deferred lists exist for.
    Object* o = world().CreateObject("spawned " + std::to_string(frame));
    o->transform()->SetParent(gameObject()->transform());
    if (frame % 2) world().Destroy(gameObject()->transform()->GetChild(0)->gameObject());
    if (frame % 3 == 0) o->AddComponent<Spawner>()->frame = 1;
    ++frame;
  }
};

TEST(Validate, AWorldThatMakesAndDestroysEveryFrameStaysSound) {
  World world(test::Headless());
  Object* root = world.CreateObject("root");
  root->AddComponent<Spawner>();
  for (int i = 0; i < 30; ++i) {
    world.Step(1.0f / 60.0f);
    ASSERT_EQ(world.Validate(), "") << "after frame " << i;
  }
  world.Destroy(root);
  world.Step(1.0f / 60.0f);
  EXPECT_EQ(world.Validate(), "");
  EXPECT_EQ(world.objectCount(), 0u);
}

struct Restepper final : Component {
  SM_COMPONENT(Restepper, Component)
  void Update() override { world().Step(0.01f); }
};

TEST(ValidateDeathTest, SteppingAWorldFromInsideItsOwnFrameStops) {
  if (!SM_ASSERTIONS_ON) GTEST_SKIP() << "assertions are compiled out of this build";
  EXPECT_DEATH(
      {
        World world(test::Headless());
        world.CreateObject("r")->AddComponent<Restepper>();
        world.Step(0.01f);
      },
      "World::Step called during a frame of the same world");
}

TEST(Validate, TheSanitizerBuildAssertsAndValidatesEveryFrame) {
#if defined(__SANITIZE_ADDRESS__)
  EXPECT_TRUE(SM_ASSERTIONS_ON) << "SM_ASSERT is compiled out of the sanitizer build";
#if !defined(SM_VALIDATE_FRAMES)
  ADD_FAILURE() << "the sanitizer build does not validate worlds after every frame";
#endif
#else
  GTEST_SKIP() << "not the sanitizer build";
#endif
}

}  // namespace
}  // namespace sm
