// Scene labels over the balls, the camera manager's agent, and the steering controllers.
#include <gtest/gtest.h>

#include "PelluxRunTime/input/drag.h"
#include "game/play/camera_manager.h"
#include "game/play/joystick_input.h"
#include "game/play/object_count.h"
#include "platform/core/time.h"
#include "platform/services/virtual_joystick.h"
#include "platform/softbody/actor_spawner.h"
#include "game/play/rotation_controller.h"
#include "game/play/target_controller.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/text.h"
#include "tests/game/play/play_fixture.h"

namespace sm {
namespace {

using test::PlayScene;

// A play scene with three ball templates, a tagged camera tilted 40 degrees down towards the
// balls, and a label manager whose template Text is its own child. The templates come from the
// base constructor, so they exist before the camera and the manager are added.
struct LabelScene : PlayScene {
  SceneLabelManager* labels = nullptr;
  Camera* camera = nullptr;
  LabelScene() : PlayScene(3) {
    Object* cam = world.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform()->SetPosition({0, 5, -6});
    cam->transform()->SetEulerAngles({40, 0, 0});
    camera = cam->AddComponent<Camera>();
    Object* holder = world.CreateObject("Labels");
    Object* look = world.CreateObject("Label", holder->transform());
    // The look stays inactive so that it is not shown as a label itself. LabelCount depends on
    // this, because the look sits under the same parent as the labels made from it.
    look->SetActive(false);
    auto* text = look->AddComponent<Text>();
    text->bold = true;
    labels = holder->AddComponent<SceneLabelManager>();
    labels->labelTemplate = text;
  }
  /// Labels the manager made (its children other than the inactive look).
  int LabelCount() const {
    // Labels of destroyed balls can still be children while their destruction is pending, so these
    // are skipped along with the inactive look.
    int n = 0;
    for (Transform* c : labels->transform()->children())
      if (c->gameObject()->activeSelf() && !c->gameObject()->isDestroying()) ++n;
    return n;
  }
};

// The label shows two to the power of the ball's size, so size 2 reads "4" and size 1 reads "2".
TEST(SceneLabels, ABallGetsItsLabelOnItsFirstFrameAndLosesItWithTheBall) {
  LabelScene s;
  SoftBall* ball = s.Ball(2, {0, 1, 2});
  EXPECT_FALSE(ball->labelAgent->label) << "no label before the ball's first frame";
  s.Frames(1);
  ASSERT_TRUE(ball->labelAgent->label);
  EXPECT_EQ(ball->labelAgent->label->text, "4");
  EXPECT_EQ(ball->labelAgent->label->transform()->parent(), s.labels->transform());
  EXPECT_EQ(s.labels->list.size(), 1u);
  EXPECT_EQ(s.LabelCount(), 1);

  // Stopped balls (a preview, the goal model) carry labels too.
  SoftBall* stopped = s.Ball(1, {2, 1, 2}, false);
  s.Frames(1);
  ASSERT_TRUE(stopped->labelAgent->label);
  EXPECT_EQ(stopped->labelAgent->label->text, "2");

  // Two labels exist at this point. After the next frame one remains, that of the stopped ball, in
  // both the manager's list and its children.
  s.world.Destroy(ball->gameObject());
  s.Frames(1);
  EXPECT_EQ(s.labels->list.size(), 1u);
  EXPECT_EQ(s.LabelCount(), 1) << "the label went with its ball";

  // Made and destroyed within one frame: never labelled.
  SoftBall* brief = s.Ball(1, {-2, 1, 2});
  // Destroyed before any frame has run, so the ball never reaches the first frame on which it
  // would get a label. The counts must stay at the one label left over from above.
  s.world.Destroy(brief->gameObject());
  s.Frames(1);
  EXPECT_EQ(s.labels->list.size(), 1u);
  EXPECT_EQ(s.LabelCount(), 1);
}

// The ball is stopped so that its position is the one set by hand, and the expected label position
// can be worked out from the camera alone.
TEST(SceneLabels, LabelsFollowTheirBallOncePerPhysicsStep) {
  LabelScene s;
  SoftBall* ball = s.Ball(1, {0, 1, 2}, false);
  s.world.Step(0.02f);  // exactly one physics step per frame of 0.02 s
  s.world.Step(0.02f);
  Text* label = ball->labelAgent->label.get();
  ASSERT_NE(label, nullptr);
  EXPECT_NEAR(glm::length(label->transform()->position() - s.camera->WorldToScreenPoint(Vec3(0, 1, 2))), 0, 1e-3f);

  ball->transform()->SetPosition({1, 1, 3});
  // Read after the ball has moved but before any step, so this is still the label's place for the
  // old ball position.
  const Vec3 before = label->transform()->position();
  s.world.Step(0.005f);  // no physics step in this frame
  EXPECT_EQ(label->transform()->position(), before) << "labels move at the physics rate, not per frame";
  // 0.005 s left over from the last frame plus 0.015 s makes the 0.02 s of one physics step, so
  // the label catches up here.
  s.world.Step(0.015f);  // this one completes a step
  EXPECT_NEAR(glm::length(label->transform()->position() - s.camera->WorldToScreenPoint(Vec3(1, 1, 3))), 0, 1e-3f);
}

TEST(SceneLabels, MergingReplacesBothLabelsByOneWithTheNextNumber) {
  LabelScene s;
  s.Ball(1, {0, 1, 2});
  // With their centres 0.58 apart the two balls are close enough to merge without a push.
  s.Ball(1, {0.58f, 1, 2});
  s.Frames(1);
  EXPECT_EQ(s.LabelCount(), 2);
  ASSERT_TRUE(s.FramesUntil([&] { return s.log->merged > 0; }));
  // The merged ball needs a first frame of its own before it carries a label, as any other ball
  // does.
  s.Frames(1);
  EXPECT_EQ(s.LabelCount(), 1);
  // Two balls of size 1 become one of size 2, hence the text "4".
  ASSERT_TRUE(s.log->lastMerged->labelAgent->label);
  EXPECT_EQ(s.log->lastMerged->labelAgent->label->text, "4");
}

TEST(SceneLabels, WithoutAManagerAgentsStayUnlabelled) {
  // The plain play scene has no label manager, so the agents have nowhere to get a label from, and
  // running several frames must neither fail nor make one.
  PlayScene s(2);
  SoftBall* ball = s.Ball(1, {0, 1, 0});
  s.Frames(3);
  EXPECT_FALSE(SceneLabelManager::hasSceneLabel());
  EXPECT_FALSE(ball->labelAgent->label);
}

// The manager is driven through static calls, which reach the one component created here.
// Following takes effect when the world steps, while HardLookAt moves the agent during the call.
TEST(CameraManagerTest, FollowFreezeAndGlides) {
  World w(test::Headless());
  Transform* agent = w.CreateObject("Agent")->transform();
  auto* cm = w.CreateObject("Camera Manager")->AddComponent<CameraManager>();
  cm->cameraAgent = agent;
  Transform* a = w.CreateObject("A")->transform();
  Transform* b = w.CreateObject("B")->transform();
  a->SetPosition({1, 0, 0});
  b->SetPosition({0, 0, 5});

  cm->followOffset = {1, 1, 1};
  CameraManager::Freeze();
  EXPECT_EQ(cm->followOffset, Vec3(1)) << "freezing while not following changes nothing, not even the offset";
  // The agent goes to the followed position plus the offset: (1, 0, 0) + (0, 2, 0) = (1, 2, 0).
  CameraManager::Follow(a, {0, 2, 0});
  w.Step(test::DT);
  EXPECT_EQ(agent->position(), Vec3(1, 2, 0));
  CameraManager::Follow(b);
  EXPECT_EQ(cm->followOffset, Vec3(0)) << "a new follow has no offset";
  w.Step(test::DT);
  EXPECT_EQ(agent->position(), Vec3(0, 0, 5));
  CameraManager::Freeze();
  // The target moves away after the freeze, so an agent still following it would show up at (9, 9,
  // 9).
  b->SetPosition({9, 9, 9});
  w.Step(test::DT);
  EXPECT_EQ(agent->position(), Vec3(0, 0, 5)) << "frozen where it was";

  CameraManager::HardLookAt({3, 0, 0});
  EXPECT_EQ(agent->position(), Vec3(3, 0, 0));
  CameraManager::SmoothLookAt({0, 0, 0}, 0.5f);
  // Started in the same frame as the first glide, to another point. If both ran they would pull
  // the agent two ways and it might not end at x = 6.
  CameraManager::SmoothLookAt({6, 0, 0}, 0.5f);
  test::Run(w, 40);
  EXPECT_NEAR(glm::length(agent->position() - Vec3(6, 0, 0)), 0, 1e-4f) << "only the second glide ran";
}

// A world with a 1080 x 1920 screen and a pointer to drag with. The world must stay declared
// before the input pointer, whose initializer reads from it.
struct DragScene {
  World world{test::Headless()};
  InputSystem* input = &world.GetSystem<InputSystem>();
  DragScene() { input->SetScreenSize(1080, 1920); }
  // Presses at one x and moves to another on the next frame, at a fixed height. The pointer is not
  // released, so a test can feed further moves that continue the same drag.
  void DragTo(float fromX, float toX) {
    input->Feed({InputEventType::PointerDown, KeyCode::None, {fromX, 900}});
    world.Step(test::DT);
    input->Feed({InputEventType::PointerMove, KeyCode::None, {toX, 900}});
    world.Step(test::DT);
    // The drag's own per-frame update may run after the reader's: one more frame shows every reader the drag.
    world.Step(test::DT);
  }
};

TEST(SteeringTest, TheTargetSlidesAcrossItsRangeWithTheDragAndStopsAtTheLevelsEnd) {
  DragScene d;
  Object* o = d.world.CreateObject("Target");
  // The starting x of 7 lies outside the range on purpose: the first step replaces it, while y and
  // z must be kept.
  o->transform()->SetLocalPosition({7, 1, 10});
  auto* tc = o->AddComponent<TargetController>();
  tc->rangeX = {-2, 2};
  d.world.Step(test::DT);
  // Halfway through the range is -2 + 0.5 x 4 = 0.
  EXPECT_EQ(o->transform()->localPosition(), Vec3(0, 1, 10)) << "ratio 0.5: the middle";
  d.DragTo(540, 1080);
  EXPECT_EQ(GameInput::Drag::x(), 1.0f);
  EXPECT_EQ(o->transform()->localPosition(), Vec3(2, 1, 10)) << "ratio 1: the right end, clamped";
  TweenExt::Dispatch(nullptr, GameEvent::LevelComplete);
  EXPECT_FALSE(tc->enabled());
  // A move to the left edge of the screen would pull the target away from x = 2 if the controller
  // still listened after the level's end.
  d.input->Feed({InputEventType::PointerMove, KeyCode::None, {0, 900}});
  test::Run(d.world, 3);
  EXPECT_EQ(o->transform()->localPosition().x, 2.0f);
}

TEST(SteeringTest, RotationTurnsFromThePressAboutTheDownAxis) {
  DragScene d;
  Object* o = d.world.CreateObject("Turret");
  auto* rc = o->AddComponent<RotationController>();
  rc->angleRange = {-60, 60};
  d.DragTo(540, 540);  // pointer down with the Confirm binding: the press takes the start rotation
  EXPECT_TRUE(rc->hasStartRotation);
  // Half a screen width to the right of the press gives the upper end of the range, 60 degrees.
  // The turn is about the down axis, so the expected rotation uses (0, -1, 0).
  d.input->Feed({InputEventType::PointerMove, KeyCode::None, {1080, 900}});
  test::Run(d.world, 2);
  EXPECT_NEAR(math::Angle(o->transform()->rotation(), math::AngleAxis(60, {0, -1, 0})), 0, 0.01f);
}

// Each drag is as long as the stick's radius, so with a move speed of 3 the target is expected to
// cover 3 units per second, except for the sideways drag under a level camera.
TEST(SteeringTest, TheJoystickMovesTheTargetRelativeToTheCameraView) {
  struct Case {
    Vec3 cameraEuler;
    Vec2 drag;      // pixels from the press, radius 120 = full deflection
    Vec3 perSecond; // expected motion of the target
  } cases[] = {
      {{0, 0, 0}, {0, 120}, {0, 0, 3}},   // along the horizon, up: the camera's forward
      {{0, 0, 0}, {120, 0}, {0, 0, 0}},   // along the horizon, side is zero
      {{45, 0, 0}, {0, 120}, {0, 0, 3}},  // looking down: forward flattened onto the ground
      {{45, 0, 0}, {120, 0}, {3, 0, 0}},  // and side is the camera's right
      {{45, 90, 0}, {0, 120}, {3, 0, 0}}, // turned to +x
  };
  for (const Case& c : cases) {
    // A fresh world for each case, so that no pointer press, camera or target position carries
    // over to the next.
    DragScene d;
    Object* cam = d.world.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform()->SetEulerAngles(c.cameraEuler);
    cam->AddComponent<Camera>();
    Transform* target = d.world.CreateObject("Target")->transform();
    Object* pad = d.world.CreateObject("Pad");
    auto* stick = pad->AddComponent<VirtualJoystick>();
    // Without a dead zone no part of the drag is swallowed.
    stick->deadZone = 0;
    auto* ji = pad->AddComponent<JoystickInput>();
    ji->target = target;
    ji->moveSpeed = 3;
    d.world.Step(test::DT);
    // The test did not assign the stick: the controller has found the one on its own object by the
    // first step.
    EXPECT_EQ(ji->joystick.get(), stick);
    d.input->Feed({InputEventType::PointerDown, KeyCode::None, {500, 500}});
    d.world.Step(test::DT);
    d.input->Feed({InputEventType::PointerMove, KeyCode::None, Vec2(500, 500) + c.drag});
    d.world.Step(test::DT);
    // Measured from after the drag is in place, so the frames of the press and the move do not
    // blur the average speed.
    const Vec3 from = target->position();
    test::Run(d.world, 30);
    const Vec3 moved = (target->position() - from) / (30 * test::DT);
    EXPECT_NEAR(glm::length(moved - c.perSecond), 0, 1e-3f)
        << "camera " << c.cameraEuler.x << "," << c.cameraEuler.y << " drag " << c.drag.x << "," << c.drag.y;
  }
}

// The readout is refreshed at intervals and not by the spawn itself, so each check allows for the
// time until the next refresh.
TEST(SteeringTest, ObjectCountShowsTheSpawnersCountEveryFewTenthsOfASecond) {
  World w(test::Headless());
  Object* solver = w.CreateObject("Solver");
  solver->AddComponent<SoftBodySolverComponent>();
  Object* ballTemplate = w.CreateTemplate("Ball");
  ballTemplate->AddComponent<SoftBodyActor>()->particleCount = 16;
  auto* spawner = w.CreateObject("Spawner", solver->transform())->AddComponent<ActorSpawner>();
  spawner->actorTemplate = ballTemplate;
  Object* readout = w.CreateObject("Readout");
  auto* text = readout->AddComponent<Text>();
  readout->AddComponent<ObjectCount>()->actorSpawner = spawner;
  w.Step(test::DT);
  EXPECT_EQ(Time::targetFrameRate(), 60);
  spawner->Spawn();
  spawner->Spawn();
  // Two actors exist already, yet the text stays empty because the first interval has not passed.
  // The next 20 frames carry it over 0.8 s.
  test::Run(w, 30);
  EXPECT_EQ(text->text, "") << "not before 0.8 s";
  test::Run(w, 20);
  EXPECT_EQ(text->text, "2");
  spawner->Spawn();
  // Long enough for another interval to end, so the third actor is counted too.
  test::Run(w, 48);
  EXPECT_EQ(text->text, "3");
}

}  // namespace
}  // namespace sm
