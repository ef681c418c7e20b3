#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>

#include "tests/support/headless.h"

namespace sm {
namespace {

std::vector<std::string> g_calls;

struct Late : WorldSystem {
  explicit Late(World&) {}
  void Tweens() override { g_calls.push_back("late.Tweens"); }
  void Render() override { g_calls.push_back("late.Render"); }
};

// Many systems so that adding one during the walk would reallocate the list under it.
template <int N>
struct Filler : WorldSystem {
  explicit Filler(World&) { order = N; }
};

struct Maker : WorldSystem {
  explicit Maker(World&) { order = -5; }
  void Tweens() override {
    g_calls.push_back("maker.Tweens");
    world->GetSystem<Late>();  // created from inside the phase
  }
};

TEST(Systems, ASystemCreatedDuringAPhaseJoinsAtTheNextPhase) {
  g_calls.clear();
  World world(test::Headless());
  world.GetSystem<Maker>();
  world.GetSystem<Filler<1>>();
  world.GetSystem<Filler<2>>();
  world.GetSystem<Filler<3>>();
  world.Step(0.01f);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"maker.Tweens", "late.Render"}));
  EXPECT_NE(world.FindSystem<Late>(), nullptr);
}

// The current world is always one that lives: destroying the current one hands over to the newest world left.
TEST(Worlds, TheCurrentWorldIsALiveOneWhateverOrderWorldsAreDestroyedIn) {
  int order[] = {0, 1, 2};
  do {
    SCOPED_TRACE(testing::Message() << "destroyed in the order " << order[0] << order[1] << order[2]);
    std::unique_ptr<World> worlds[3];
    for (auto& w : worlds) {
      w = std::make_unique<World>(test::Headless());
      EXPECT_EQ(World::Current(), w.get());
    }
    for (int k : order) {
      World* before = World::Current();
      const bool beforeGoes = worlds[k].get() == before;
      worlds[k].reset();
      World* newest = nullptr;
      for (auto& w : worlds)
        if (w) newest = w.get();
      World* expected = beforeGoes ? newest : before;
      ASSERT_EQ(World::Current(), expected);
      if (expected) expected->Step(1.0f / 60);  // and it is usable
    }
    EXPECT_EQ(World::Current(), nullptr);
  } while (std::next_permutation(std::begin(order), std::end(order)));
}

}  // namespace
}  // namespace sm
