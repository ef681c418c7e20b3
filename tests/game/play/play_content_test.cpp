// The shipped play content: every level scene and ball template loads and passes the content check, the levels ramp
// up, and the check names the file and field of content that cannot work.
#include <gtest/gtest.h>

#include "PelluxRunTime/input/ray_cast.h"
#include "game/play/ball_launcher.h"
#include "game/play/play_content_check.h"
#include "game/play/soft_ball.h"
#include "game/play/soft_ball_manager.h"
#include "game/play/unlock_goal.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/softbody/soft_body_actor.h"
#include "tests/game/play/content_fixture.h"

namespace sm {
namespace {

// Tests the content on disk in stages: the files through the general content check, the ball
// templates against expected sizes and colours, and the loaded level scenes through
// CheckPlayContent. The last test breaks values on a loaded scene in memory, so the files stay as
// they are. Scene components are reached through static instance pointers, so a test keeps its
// world in a local variable while it reads them.
class PlayContent : public ::testing::Test {
 protected:
  void SetUp() override { (void)test::StartShippedGame(); }
  // The number is padded to two digits: 1 gives scenes/level_01.json and 10 gives
  // scenes/level_10.json.
  static std::string Level(int i) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "scenes/level_%02d.json", i);
    return buf;
  }
};

TEST_F(PlayContent, OurFilesPassTheContentCheck) {
  const char* ours[] = {"templates/balls/", "templates/play_area.json", "scenes/level_", "materials.json"};
  // The check covers the whole content directory, but only findings that mention one of these four
  // paths fail here.
  for (const std::string& line : content::CheckContent(test::CONTENT))
    for (const char* f : ours) EXPECT_EQ(line.find(f), std::string::npos) << line;
}

TEST_F(PlayContent, TheBallTemplatesFollowTheLookSheet) {
  auto w = test::SceneWorld(Level(1));
  SoftBallManager* m = SoftBallManager::instance.get();
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->ballList.size(), 12u);
  const char* colours[] = {"#4FC3F7", "#66BB6A", "#FFCA28", "#FF7043", "#EC407A", "#AB47BC",
                           "#7986CB", "#26A69A", "#EF5350", "#FFA726", "#FFD700", "#37474F"};
  for (int k = 1; k <= 12; ++k) {
    SoftBall* b = m->ballList[size_t(k - 1)].get();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->ballSize, k);
    // Each size is 8% larger than the one before: size 1 has radius 0.3, size 2 0.324 and size 12
    // about 0.70.
    EXPECT_NEAR(b->bodyActor->radius, 0.3f * std::pow(1.08f, float(k - 1)), 1e-3f);
    Color want;
    ASSERT_TRUE(ParseHexColor(colours[k - 1], want));
    const Color got = b->shareMaterial()->color();
    // The tolerance is finer than one 8-bit colour step (1/255, about 0.004), so a channel that is
    // off by one step fails.
    EXPECT_NEAR(got.r, want.r, 1e-3f) << "size " << k;
    EXPECT_NEAR(got.g, want.g, 1e-3f) << "size " << k;
    EXPECT_NEAR(got.b, want.b, 1e-3f) << "size " << k;
    EXPECT_TRUE(b->sphereCollider->isTrigger()) << "the contact sphere never pushes";
  }
}

TEST_F(PlayContent, EveryLevelLoadsPassesThePlayCheckAndTheLevelsRampUp) {
  int lastGoal = 0;
  for (int i = 1; i <= 10; ++i) {
    std::string error;
    // Capturing starts before the scene loads, so messages logged during loading count in the
    // check at the end of the pass.
    LogCapture log;
    auto w = test::SceneWorld(Level(i), &error);
    ASSERT_TRUE(error.empty()) << error << "\n" << (log.Lines().empty() ? "" : log.Lines().back().Text());
    std::vector<std::string> problems;
    CheckPlayContent(*w, Level(i), problems);
    // The message is evaluated only when the expectation fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    const UnlockGoal* goal = UnlockGoal::instance.get();
    ASSERT_NE(goal, nullptr);
    // Neighbouring levels may share a goal; only a drop fails.
    EXPECT_GE(goal->targetGoal, lastGoal) << Level(i);
    lastGoal = goal->targetGoal;
    if (i == 1) {
      EXPECT_LE(goal->targetGoal, 4) << "the first level is won in a handful of shots";
    }
    test::Run(*w, 3);
    EXPECT_EQ(log.Count("failed"), 0) << Level(i);
  }
  EXPECT_GE(lastGoal, 10) << "the last level needs a long chain";
}

TEST_F(PlayContent, TheCheckNamesContentThatCannotWork) {
  auto w = test::SceneWorld(Level(1));
  std::vector<std::string> problems;
  UnlockGoal* goal = UnlockGoal::instance.get();
  std::vector<BallLauncher*> launchers;
  w->FindObjectsOfType(launchers);
  ASSERT_EQ(launchers.size(), 1u);
  goal->targetGoal = 13;
  goal->randomRange = {2, 14};
  launchers[0]->coolDown = 0.3f;
  CheckPlayContent(*w, "scenes/level_01.json", problems);
  // Captures the list by reference, so each call searches the findings of the latest check.
  auto has = [&](const std::string& needle) {
    for (const std::string& p : problems)
      if (p.find(needle) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has("scenes/level_01.json: Level/Goal: UnlockGoal.targetGoal: goal 13 is larger than the largest ball"));
  EXPECT_TRUE(has("UnlockGoal.randomRange: y 14 is beyond the ball templates (12)"));
  EXPECT_TRUE(has("Level/Launcher: BallLauncher.coolDown: 0.3 s is not longer than the longest flight"));
  // The exact count rules out side findings: the range's x of 2 is still below the goal of 13, so
  // that rule stays quiet.
  EXPECT_EQ(problems.size(), 3u);

  problems.clear();
  // Goal 2 and y 2 fit the 12 templates and the cool-down is long enough again, which leaves two
  // faults: x equal to the goal, and zero speed.
  goal->targetGoal = 2;
  goal->randomRange = {2, 2};
  launchers[0]->coolDown = 1;
  launchers[0]->force = 0;
  CheckPlayContent(*w, "x.json", problems);
  EXPECT_TRUE(has("UnlockGoal.randomRange: x 2 is not below the goal 2: no merge can make the goal"));
  EXPECT_TRUE(has("BallLauncher.force: speed 0 must be above 0"));
  EXPECT_EQ(problems.size(), 2u);

  problems.clear();
  // The level world is still alive with its broken values, so an empty list also shows that they
  // are not reported for the boot scene.
  auto boot = test::SceneWorld("scenes/boot.json");
  CheckPlayContent(*boot, "scenes/boot.json", problems);
  EXPECT_TRUE(problems.empty()) << "a scene without play components has nothing to check";
}

}  // namespace
}  // namespace sm
