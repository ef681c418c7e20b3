/*
 * Checks a virtual joystick on two levels. JoystickLogic is driven directly through Press, Drag
 * and Release to pin down the arithmetic from drag to deflection. VirtualJoystick is then driven
 * through pointer events fed to the world's input system, with a world step after each, and read
 * back through its direction, its held state and its graphic. The last test leaves the step out,
 * to show that polling the input is enough for a press to count.
 */
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/services/virtual_joystick.h"

namespace sm {
namespace {

TEST(JoystickLogic, DeflectionIsTheDragOverTheRadiusInsideTheUnitCircle) {
  JoystickLogic j;
  j.radius = 100;
  struct Case {
    Vec2 drag;
    Vec2 expected;
  } cases[] = {
      {{0, 0}, {0, 0}},        {{50, 0}, {0.5f, 0}},  {{0, -100}, {0, -1}},
      {{300, 0}, {1, 0}},      {{60, 80}, {0.6f, 0.8f}}, {{120, 160}, {0.6f, 0.8f}},  // beyond the rim: the rim
  };
  // A new press per case makes the result depend on that drag alone. (120, 160) is 200 long, twice
  // the radius, so it is cut to length 1 in the same direction: (0.6, 0.8).
  for (const Case& c : cases) {
    j.Press({500, 500});
    j.Drag(Vec2(500, 500) + c.drag);
    EXPECT_NEAR(j.value().x, c.expected.x, 1e-5f) << c.drag.x << "," << c.drag.y;
    EXPECT_NEAR(j.value().y, c.expected.y, 1e-5f) << c.drag.x << "," << c.drag.y;
  }
  j.Release();
  EXPECT_EQ(j.value(), Vec2(0)) << "0 at rest";

  j.deadZone = 0.2f;
  j.Press({0, 0});
  j.Drag({15, 0});
  EXPECT_EQ(j.value(), Vec2(0)) << "inside the dead zone";
  // The range past the dead zone is stretched back to 0..1: (0.6 − 0.2) / (1 − 0.2) = 0.5, so the
  // value does not jump at the zone's edge.
  j.Drag({60, 0});
  EXPECT_NEAR(j.value().x, 0.5f, 1e-5f) << "rescaled past the dead zone";
  j.Drag({100, 0});
  EXPECT_NEAR(j.value().x, 1.0f, 1e-5f);
}

struct Joystick : ::testing::Test {
  World world{WorldSettings{.inMemorySettings = true}};
  InputSystem& input = world.GetSystem<InputSystem>();
  VirtualJoystick* stick = world.CreateObject("stick")->AddComponent<VirtualJoystick>();
  // Steps the world after feeding the event, so the stick and its graphic are up to date when the
  // test reads them.
  void Pointer(InputEventType type, Vec2 p) {
    InputEvent e;
    e.type = type;
    e.position = p;
    input.Feed(e);
    world.Step(0.02f);
  }
  void SetUp() override {
    stick->radius = 100;
    stick->deadZone = 0;
  }
};

TEST_F(Joystick, FloatingStickCentresOnThePressAndFollowsThePointer) {
  Pointer(InputEventType::PointerDown, {300, 400});
  EXPECT_TRUE(stick->isHeld());
  EXPECT_EQ(stick->origin(), Vec2(300, 400));
  EXPECT_EQ(stick->direction(), Vec2(0));
  Pointer(InputEventType::PointerMove, {300, 475});
  EXPECT_NEAR(stick->vertical(), 0.75f, 1e-5f) << "up the screen is positive";
  EXPECT_NEAR(stick->horizontal(), 0, 1e-5f);
  Pointer(InputEventType::PointerMove, {200, 400});
  EXPECT_NEAR(stick->horizontal(), -1, 1e-5f);
  Pointer(InputEventType::PointerUp, {200, 400});
  EXPECT_FALSE(stick->isHeld());
  EXPECT_EQ(stick->direction(), Vec2(0));
}

TEST_F(Joystick, TheGraphicShowsTheBaseAndTheKnobWhileHeld) {
  auto* g = world.CreateObject("knob")->AddComponent<JoystickGraphic>();
  stick->graphic = g;
  Pointer(InputEventType::PointerDown, {300, 400});
  Pointer(InputEventType::PointerMove, {500, 400});
  EXPECT_TRUE(g->visible);
  EXPECT_EQ(g->basePosition, Vec2(300, 400));
  EXPECT_EQ(g->knobPosition, Vec2(400, 400)) << "the knob stops at the rim";
  Pointer(InputEventType::PointerUp, {500, 400});
  EXPECT_FALSE(g->visible);
}

TEST_F(Joystick, FixedStickOnlyTakesPressesOnItself) {
  stick->mode = JoystickMode::Fixed;
  stick->center = {200, 200};
  Pointer(InputEventType::PointerDown, {800, 800});
  Pointer(InputEventType::PointerMove, {850, 800});
  EXPECT_FALSE(stick->isHeld());
  EXPECT_EQ(stick->horizontal(), 0);
  // Ends the refused press, so that the next PointerDown starts a gesture of its own.
  Pointer(InputEventType::PointerUp, {850, 800});

  // 30 units from the centre over a radius of 100 gives 0.3; a floating stick would read 0 here.
  Pointer(InputEventType::PointerDown, {230, 200});
  EXPECT_NEAR(stick->horizontal(), 0.3f, 1e-5f) << "measured from the fixed centre, not the press";
}

TEST_F(Joystick, AReaderEarlierInTheFrameSeesThisFramesPress) {
  // Read before the joystick's own Update would run: the press must already count.
  InputEvent down;
  down.type = InputEventType::PointerDown;
  down.position = {10, 10};
  input.Feed(down);
  input.PollInput();
  EXPECT_TRUE(stick->isHeld());
}

}  // namespace
}  // namespace sm
