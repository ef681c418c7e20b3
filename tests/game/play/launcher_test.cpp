// The launcher's turns (first frame, release-only firing, cool-down, the timed flight, the end of the level), its
// aim line, and the level goal.
#include <gtest/gtest.h>

#include "PelluxRunTime/input/ray_cast.h"
#include "game/flow/ui_manager.h"
#include "game/play/aim_line.h"
#include "game/play/ball_launcher.h"
#include "game/play/unlock_goal.h"
#include "platform/input/input.h"
#include "platform/render/text.h"
#include "platform/services/analytics.h"
#include "tests/game/play/play_fixture.h"

namespace sm {
namespace {

using test::PlayScene;
// Each ray cast of the launcher has a mask with one of these bits, 1 << 10 or 1 << 11, so the aim
// ray passes the entry wall and the wall ray ignores the backdrop.
constexpr int AIM_LAYER = 10;
constexpr int WALL_LAYER = 11;

/// A launcher at (0, 1, 0) aiming along +z at a target 10 away, an entry wall whose front face is 3 away, a goal.
struct LauncherScene : PlayScene {
  BallLauncher* launcher = nullptr;
  UnlockGoal* goal = nullptr;
  AimLine* aim = nullptr;
  Object* confetti = nullptr;
  Text* goalText = nullptr;
  InputSystem* input = nullptr;

  // The range gives the random ball sizes, so {1, 1} makes every preview size 1 and the outcome
  // predictable. A range or goal size above the number of templates sets up the cases where no
  // ball can be made.
  explicit LauncherScene(IntPair range = {1, 1}, int goalSize = 3, int templates = 3, float coolDown = 1)
      : PlayScene(templates, false, {0, 1, 20}) {
    // A ball of diameter 1 for the round flight figures.
    SoftBall* one = manager->ballList[0].get();
    // The collider and the body are changed together so that both describe the same ball. The
    // flight distances in the tests count on the diameter of 1.
    one->sphereCollider->SetRadius(0.5f);
    one->bodyActor->radius = 0.5f;

    Object* goalObject = world.CreateObject("Goal");
    goalObject->transform()->SetPosition({0, 4, 20});
    // Being created here makes the confetti the goal's first child. The tests rely on that order:
    // the goal model is looked up as child 1, and a child count of 1 means there is no model.
    confetti = world.CreateObject("Confetti", goalObject->transform());
    confetti->SetActive(false);
    goalText = world.CreateObject("GoalText")->AddComponent<Text>();
    goal = goalObject->AddComponent<UnlockGoal>();
    goal->targetGoal = goalSize;
    goal->randomRange = range;
    goal->previewOrigin = goalObject->transform();
    goal->textMesh = goalText;
    goal->confetti = confetti;

    Object* wall = world.CreateObject("EntryWall");
    wall->SetLayer(WALL_LAYER);
    // The box is 0.1 thick, so its front face is at 3.05 - 0.05 = 3.
    wall->transform()->SetPosition({0, 1, 3.05f});
    auto* wallBox = wall->AddComponent<BoxCollider>();
    wallBox->SetSize({10, 10, 0.1f});
    // A trigger is found by the wall ray but does not stop the ball, which has to fly through it.
    wallBox->SetIsTrigger(true);
    Object* backdrop = world.CreateObject("AimBackdrop");
    backdrop->SetLayer(AIM_LAYER);
    // Its front face is at 10.05 - 0.05 = 10, the depth of the target.
    backdrop->transform()->SetPosition({0, 1, 10.05f});
    auto* aimBox = backdrop->AddComponent<BoxCollider>();
    aimBox->SetSize({40, 40, 0.1f});
    aimBox->SetIsTrigger(true);

    Object* lineObject = world.CreateObject("AimLine");
    auto* line = lineObject->AddComponent<LineShape>();
    line->dashed = true;
    aim = lineObject->AddComponent<AimLine>();
    aim->line = line;

    Object* target = world.CreateObject("Target");
    target->transform()->SetPosition({0, 1, 10});

    Object* l = world.CreateObject("Launcher");
    l->transform()->SetPosition({0, 1, 0});
    // Two ray casts sit on the same object, so the launcher cannot tell them apart by type and is
    // given each one explicitly below.
    auto* targetCast = l->AddComponent<RayCast>();
    targetCast->layerMask = 1 << AIM_LAYER;
    auto* wallCast = l->AddComponent<RayCast>();
    wallCast->layerMask = 1 << WALL_LAYER;
    launcher = l->AddComponent<BallLauncher>();
    launcher->manager = manager;
    launcher->targetCast = targetCast;
    launcher->wallCast = wallCast;
    launcher->target = target->transform();
    launcher->aimLine = aim;
    launcher->coolDown = coolDown;
    input = &world.GetSystem<InputSystem>();
  }

  void Press() { input->Feed({InputEventType::ButtonDown, {}, {}, 0, {}, 0, "Confirm"}); }
  void Release() { input->Feed({InputEventType::ButtonUp, {}, {}, 0, {}, 0, "Confirm"}); }
  /// Press on one frame, release on the next.
  void Shoot() {
    // Press and release need a frame each to be seen as separate events. The shot is fired in the
    // second frame, so one frame has already been spent on it when this returns.
    Press();
    Frames(1);
    Release();
    Frames(1);
  }
};

// The first turn gives two balls: one simulated at the manager's place, and a stopped one held as
// a child of the launcher until it is fired.
TEST(BallLauncherTest, TheFirstFrameHasOneBallInPlayAndAPreviewAtTheLauncher) {
  LauncherScene s({1, 1});
  s.Frames(1);
  auto inPlay = s.Simulated();
  ASSERT_EQ(inPlay.size(), 1u);
  EXPECT_EQ(inPlay[0]->ballSize, 1) << "the smallest random size";
  EXPECT_NEAR(glm::length(inPlay[0]->transform()->position() - Vec3(0, 1, 20)), 0, 0.05f) << "at the manager";
  SoftBall* preview = s.launcher->previewBall.get();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->transform()->parent(), s.launcher->transform());
  EXPECT_EQ(preview->transform()->position(), Vec3(0, 1, 0));
  EXPECT_FALSE(preview->bodyActor->isSimulated());
  EXPECT_TRUE(s.aim->gameObject()->activeSelf());
  s.Frames(3);
  EXPECT_NEAR(s.launcher->aimPos.z, 10.0f, 1e-3f) << "the nearest aim hit";
  EXPECT_EQ(s.aim->origin, Vec3(0, 1, 0));
  EXPECT_EQ(s.aim->aimPos, s.launcher->aimPos);
}

TEST(BallLauncherTest, OnlyTheReleaseFiresAndTheFlightEndsJustPastTheWall) {
  LauncherScene s({1, 1});
  s.Frames(1);
  // A separate reference is kept because firing empties the preview slot and moves the ball to
  // launchBall.
  Ref<SoftBall> ball = s.launcher->previewBall;
  s.Press();
  s.Frames(5);  // held
  EXPECT_EQ(s.launcher->previewBall, ball) << "holding the button does not fire";
  EXPECT_FALSE(s.launcher->inCD());
  s.Release();
  s.Frames(1);
  EXPECT_FALSE(s.launcher->previewBall);
  EXPECT_EQ(s.launcher->launchBall, ball);
  EXPECT_TRUE(s.launcher->inCD());
  EXPECT_FALSE(s.aim->enabled()) << "the line blinks out";

  // Wall 3 away, diameter 1: 4 units in 0.4 s at the default speed 10, then on as a soft body at 10 units/s.
  const double fired = s.world.clock().time - test::DT;
  ASSERT_TRUE(s.FramesUntil([&] { return ball->bodyActor->isSimulated(); }));
  // The shot happened within the frame before `fired` was worked out, and landing is seen at a
  // frame's end, so the time may be off by about a frame.
  EXPECT_NEAR(s.world.clock().time - fired, 0.4, 1.5 * test::DT);
  // The flight ends at the wall distance plus one diameter, 3 + 1 = 4, measured from the launcher
  // at z = 0.
  EXPECT_NEAR(glm::length(ball->transform()->position() - Vec3(0, 1, 4)), 0, 1e-4f);
  EXPECT_NEAR(glm::length(ball->bodyActor->linearVelocity() - Vec3(0, 0, 10)), 0, 1e-3f);
  EXPECT_FALSE(s.launcher->launchBall);
  EXPECT_EQ(ball->body(), s.managerObject->transform());
  s.Frames(12);
  // After landing it is the soft body that carries the ball on, at 10 units per second for 12
  // frames.
  EXPECT_NEAR(ball->transform()->position().z, 4 + 10 * 12 * test::DT, 0.1f);
}

TEST(BallLauncherTest, WithoutAWallHitTheFlightIsTheMaximumDistancePlusTheDiameter) {
  LauncherScene s({1, 1});
  // With the wall inactive the ray hits nothing, and the launcher falls back on its maximum
  // distance of 5. Adding the diameter of 1 ends the flight at z = 6.
  s.world.Find("EntryWall")->SetActive(false);
  s.Frames(1);
  Ref<SoftBall> ball = s.launcher->previewBall;
  s.Shoot();
  ASSERT_TRUE(s.FramesUntil([&] { return ball->bodyActor->isSimulated(); }));
  EXPECT_NEAR(ball->transform()->position().z, 5 + 1, 1e-4f);
}

TEST(BallLauncherTest, NoShotDuringTheCoolDownAndTheNextPreviewFires) {
  LauncherScene s({1, 2});
  s.Frames(1);
  s.Shoot();
  ASSERT_TRUE(s.launcher->inCD());
  s.Seconds(0.5f);
  // Half-way through the cool-down of 1 s: this release has no ball to fire, and it must not start
  // the cool-down over, or the preview checked half a second later would be missing.
  s.Shoot();
  EXPECT_FALSE(s.launcher->previewBall) << "no new preview yet";
  s.Seconds(0.5f);
  ASSERT_TRUE(s.launcher->previewBall) << "a new preview after the cool-down";
  const int size = s.launcher->previewBall->ballSize;
  EXPECT_TRUE(size == 1 || size == 2);
  EXPECT_TRUE(s.aim->enabled());
  Ref<SoftBall> next = s.launcher->previewBall;
  s.Shoot();
  EXPECT_EQ(s.launcher->launchBall, next);
  s.Seconds(1.2f);
  // The new preview that may be waiting at the launcher is not simulated, so it does not count.
  EXPECT_EQ(s.Simulated().size(), 3u) << "the first ball and two shots";
}

TEST(BallLauncherTest, NoNewTurnAfterTheLevelIsComplete) {
  LauncherScene s({1, 1});
  s.Frames(1);
  s.Shoot();
  // Half of the 0.4 s flight, so the level ends while the ball is still in the air.
  s.Seconds(0.2f);
  TweenExt::Dispatch(nullptr, GameEvent::LevelComplete);
  // Longer than what is left of both the flight and the cool-down, so a further turn would have
  // shown itself by now.
  s.Seconds(1.5f);
  EXPECT_FALSE(s.launcher->previewBall);
  EXPECT_FALSE(s.launcher->enabled());
  EXPECT_FALSE(s.aim->gameObject()->activeSelf()) << "the line is hidden";
  EXPECT_EQ(s.Simulated().size(), 2u) << "the ball in flight still lands";
}

TEST(BallLauncherTest, EachFlightFinishesItsOwnBallEvenWithAShortCoolDown) {
  LauncherScene s({1, 1}, 3, 3, 0.2f);  // shorter than the 0.4 s flight: content the check reports
  s.Frames(1);
  Ref<SoftBall> first = s.launcher->previewBall;
  s.Shoot();
  // The next preview is due after 0.2 s, while the first ball is still flying until 0.4 s.
  s.Seconds(0.25f);
  Ref<SoftBall> second = s.launcher->previewBall;
  ASSERT_TRUE(second);
  s.Shoot();
  // launchBall now refers to the second ball with the first flight unfinished, so the first flight
  // cannot rely on that field to find its ball when it ends.
  EXPECT_EQ(s.launcher->launchBall, second);
  s.Seconds(0.6f);
  for (const Ref<SoftBall>& b : {first, second}) {
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->bodyActor->isSimulated());
    EXPECT_GT(b->bodyActor->linearVelocity().z, 5.0f) << "launched at full speed";
  }
  // Cleared once the latest flight has ended.
  EXPECT_FALSE(s.launcher->launchBall);
}

TEST(BallLauncherTest, WithoutAPreviewAReleaseFiresNothing) {
  // Size 4 has no template among the three, so neither the opening ball nor a preview can be made.
  // The launcher has to get through its turn without them.
  LauncherScene s({4, 4});  // beyond the three templates
  s.Frames(1);
  EXPECT_FALSE(s.launcher->previewBall);
  EXPECT_TRUE(s.Simulated().empty());
  const Color before = s.aim->line->color;
  s.Shoot();
  EXPECT_FALSE(s.launcher->launchBall);
  // Past the cool-down, so a later turn that wrongly produced a ball would be caught as well.
  s.Seconds(1.5f);
  EXPECT_TRUE(s.Simulated().empty());
  EXPECT_EQ(s.launcher->previewBall, nullptr);
  EXPECT_EQ(s.aim->line->color.r, before.r) << "no aim colour change";
}

// The aim line runs here without a launcher, with its origin and aim position set by hand, so only
// its own smoothing changes the length.
TEST(AimLineTest, TheLengthFollowsTheAimSmoothlyWhileTheStartStays) {
  World w(test::Headless());
  Object* o = w.CreateObject("AimLine");
  auto* line = o->AddComponent<LineShape>();
  auto* aim = o->AddComponent<AimLine>();
  aim->line = line;
  aim->origin = {0, 1, 0};
  aim->aimPos = {0, 1, 5};
  float last = 0;
  for (int i = 0; i < 60; ++i) {
    w.Step(test::DT);
    EXPECT_EQ(line->start, aim->origin);
    EXPECT_GE(aim->length, last) << "grows without jumping back";
    last = aim->length;
    // On the third frame the length must have started to grow but still be short of 5, which rules
    // out both a stuck line and a jump.
    if (i == 2) {
      EXPECT_GT(aim->length, 0.5f);
      EXPECT_LT(aim->length, 4.0f) << "not at once";
    }
  }
  EXPECT_NEAR(aim->length, 5, 1e-2f) << "settled well within a second (0.1 s smoothing)";
  EXPECT_NEAR(glm::length(line->end - Vec3(0, 1, 5)), 0, 1e-2f);
  aim->aimPos = {0, 1, 2};
  w.Step(test::DT);
  // One frame after the aim came nearer, the length is still closer to 5 than to 2.
  EXPECT_GT(aim->length, 2.5f) << "shrinks smoothly too";
  test::Run(w, 60);
  EXPECT_NEAR(aim->length, 2, 1e-2f) << "the length is the distance from the origin";
  EXPECT_GT(line->dashOffset, 0.0f) << "the dashes crawl";

  // Fading to red takes the green part to 0, which lets the next check recognise the white flash
  // by its green.
  aim->Show(Color{1, 0, 0, 1});
  test::Run(w, 30);
  EXPECT_NEAR(line->color.g, 0, 1e-3f);
  aim->Blink();
  // Blinking disables the component at once, yet the colour still changes over the following
  // frames. Hide differs in that it deactivates the whole object.
  EXPECT_FALSE(aim->enabled());
  test::Run(w, 3);
  EXPECT_GT(line->color.g, 0.2f) << "flashes white";
  test::Run(w, 30);
  EXPECT_NEAR(line->color.a, 0, 1e-3f) << "and vanishes";
  aim->Hide();
  EXPECT_FALSE(o->activeSelf());
}

TEST(UnlockGoalTest, AMergeIntoTheGoalSizeWinsEveryTime) {
  LauncherScene s({1, 1}, 2, 3);
  // With the launcher off, the balls in play are just those the test places.
  s.launcher->SetEnabled(false);
  // These totals are static and outlive a world, so values from an earlier test must be cleared
  // first.
  TarvelGUI::UIManager::totalScore = 0;
  TarvelGUI::UIManager::totalStar = 0;
  s.Frames(1);
  EXPECT_EQ(s.goalText->text, "4");
  EXPECT_EQ(s.goal->number(), 4.0f);
  // The goal model: a stopped ball of the goal size under the goal, at scale 1, casting no shadow.
  SoftBall* model = s.goal->transform()->GetChild(1)->gameObject()->GetComponent<SoftBall>();
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->ballSize, 2);
  EXPECT_FALSE(model->mainRenderer->castShadows);
  EXPECT_FALSE(model->bodyActor->isSimulated());
  EXPECT_EQ(model->transform()->localScale(), Vec3(1));

  auto& analytics = s.world.GetSystem<AnalyticsSystem>();
  // Other reports may be pending already, so the test counts from here.
  const size_t reports = analytics.pendingLines().size();
  s.Ball(1, {5, 1, 0});
  // The pairs in this test are placed at x = 5, -5 and 10, far enough apart for each to merge
  // within itself.
  s.Ball(1, {5 + 0.58f, 1, 0});
  s.Seconds(0.2f);
  EXPECT_EQ(s.log->merged, 1);
  EXPECT_EQ(s.log->complete, 1);
  EXPECT_FALSE(s.confetti->activeSelf()) << "the new ball flashes first";
  s.Seconds(UnlockGoal::GOAL_FLASH_SECONDS);
  EXPECT_TRUE(s.confetti->activeSelf());
  // Size 2 scores 1000 here and size 5 scores 2500 in the next test, which is 500 per size in
  // both.
  EXPECT_EQ(TarvelGUI::UIManager::totalScore, 1000.0f);
  EXPECT_EQ(TarvelGUI::UIManager::totalStar, 3.0f);
  ASSERT_EQ(analytics.pendingLines().size(), reports + 1);
  EXPECT_NE(analytics.pendingLines().back().find("\"score\":1000"), std::string::npos);

  // A merge past the goal does nothing; another merge into it completes again.
  s.Ball(2, {-5, 1, 0});
  // Two balls of size 2 make one of size 3, which is not the goal size, so the merge is counted
  // but the completion is not.
  s.Ball(2, {-5 + 0.62f, 1, 0});
  s.Seconds(0.2f);
  EXPECT_EQ(s.log->merged, 2);
  EXPECT_EQ(s.log->lastMerged->ballSize, 3);
  EXPECT_EQ(s.log->complete, 1);
  s.Ball(1, {10, 1, 0});
  s.Ball(1, {10.58f, 1, 0});
  s.Seconds(0.2f);
  // A second merge into size 2 completes the goal again and sends its own report: winning does not
  // switch the goal off.
  EXPECT_EQ(s.log->complete, 2);
  EXPECT_EQ(analytics.pendingLines().size(), reports + 2);
}

TEST(UnlockGoalTest, TheGoalNumberScoreAndRange) {
  LauncherScene s({2, 4}, 5, 6);
  s.launcher->SetEnabled(false);
  s.Frames(1);
  EXPECT_EQ(s.goalText->text, "32");
  EXPECT_EQ(s.goal->Score(), 2500);
  // The range holds sizes, while these return the numbers shown on the balls: 2^2 = 4 and 2^4 =
  // 16.
  EXPECT_EQ(s.goal->randomMin(), 4);
  EXPECT_EQ(s.goal->randomMax(), 16);
  // Called directly, without a merge, to check the score it puts in the total.
  s.goal->GoalCompleted();
  EXPECT_EQ(TarvelGUI::UIManager::totalScore, 2500.0f);

  // Goal size 7 with six templates: the number 2^7 = 128 needs no template and is still shown, but
  // no model can be made, which leaves the confetti as the sole child.
  LauncherScene beyond({1, 1}, 7, 6);
  beyond.launcher->SetEnabled(false);
  beyond.Frames(1);
  EXPECT_EQ(beyond.goal->transform()->childCount(), 1) << "no model of a goal beyond the templates";
  EXPECT_EQ(beyond.goalText->text, "128");
}

}  // namespace
}  // namespace sm
