// The in-game goal bar: the largest size merged so far against the goal, in size steps.
#include "game/hud/goal_progress.h"

#include <gtest/gtest.h>

#include "PelluxRunTime/tween/tween_ext.h"
#include "game/play/soft_ball.h"
#include "game/play/unlock_goal.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/text.h"
#include "platform/render/ui/shape_image.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

// Sends merge events with balls of chosen sizes and reads the bar and its label after each. The
// fill is the best size over the goal, so size 2 of 5 gives 0.4 and size 4 gives 0.8, while the
// label shows two to the power of that size, 4 and then 16.
TEST(GoalProgressTest, EachLargerMergeFillsTheBarTowardTheGoalAndSmallerOnesDoNot) {
  World world{test::Headless()};
  world.CreateObject("Goal")->AddComponent<UnlockGoal>()->targetGoal = 5;
  Object* bar = world.CreateObject("Bar");
  auto* fill = bar->AddComponent<ShapeImage>();
  auto* best = bar->AddComponent<Text>();
  auto* goal = bar->AddComponent<TarvelGUI::GoalProgress>();
  goal->fillBar = fill;
  goal->bestLabel = best;
  test::Run(world, 2, 0.1f);
  EXPECT_FLOAT_EQ(fill->fillAmount, 0) << "nothing merged yet";
  EXPECT_EQ(best->text, "");

  auto merged = [&](int size) {
    Object* o = world.CreateObject("Ball");
    // The ball only carries its size in the event, so it stays inactive and takes no part in play.
    o->SetActive(false);
    o->AddComponent<SoftBall>()->ballSize = size;
    TweenExt::Dispatch(nullptr, GameEvent::BallMerged, Payload(o->GetComponent<SoftBall>()));
    test::Run(world, 6, 0.1f);  // the 0.5 s animation
  };
  merged(2);
  EXPECT_NEAR(fill->fillAmount, 0.4f, 1e-4f);
  EXPECT_EQ(best->text, "4");
  merged(4);
  EXPECT_NEAR(fill->fillAmount, 0.8f, 1e-4f);
  EXPECT_EQ(best->text, "16");
  merged(3);
  EXPECT_NEAR(fill->fillAmount, 0.8f, 1e-4f) << "a smaller merge leaves the best alone";

  // The best size is still 4, so the fill becomes 4/8 = 0.5. One 0.1 s step is enough, as this
  // change doesn't wait for the 0.5 s animation.
  UnlockGoal::instance->targetGoal = 8;  // a goal drawn later re-lays the bar out
  test::Run(world, 1, 0.1f);
  EXPECT_NEAR(fill->fillAmount, 0.5f, 1e-4f);
}

}  // namespace
}  // namespace sm
