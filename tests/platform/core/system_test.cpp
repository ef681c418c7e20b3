#include <gtest/gtest.h>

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

}  // namespace
}  // namespace sm
