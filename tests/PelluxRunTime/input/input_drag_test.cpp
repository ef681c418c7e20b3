/*
 * Drives a screen-position ratio from pointer drags and input axes, and a steering direction from
 * a virtual joystick or axes. The helpers feed an event and step one frame, after which the tests
 * read the static accessors. A drag adds its pixel distance divided by the screen width, times
 * moveFactor (1.8 by default), to the ratio held at the press, and the result stays within 0 to 1.
 * The drag object is made on first use, so most tests touch it before the first press.
 */
#include <gtest/gtest.h>

#include "PelluxRunTime/input/direction.h"
#include "PelluxRunTime/input/drag.h"
#include "platform/input/input.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

using GameInput::Drag;

// A 1000-pixel-wide screen, pointer and key helpers that land on the next stepped frame.
struct DragTest : ::testing::Test {
  World world{test::Headless()};
  InputSystem& input = world.GetSystem<InputSystem>();
  // The height differs from the width on purpose: a 100-pixel vertical drag divided by the height
  // would give 0.59 instead of the expected 0.68.
  DragTest() { input.SetScreenSize(1000, 2000); }

  void Pointer(InputEventType type, float x, float y) {
    InputEvent e{type};
    e.position = {x, y};
    input.Feed(e);
  }
  void Frame(float dt = 0.05f) { world.Step(dt); }
  void Press(float x, float y) { Pointer(InputEventType::PointerDown, x, y), Frame(); }
  void MoveTo(float x, float y) { Pointer(InputEventType::PointerMove, x, y), Frame(); }
  void Release(float x, float y) { Pointer(InputEventType::PointerUp, x, y), Frame(); }
  // Only feeds the event, without stepping. The value then holds over later frames until it is set
  // again, so tests put an axis back to 0 when they are done with it.
  void Axis(const char* name, float value) {
    InputEvent e{InputEventType::AxisSet};
    e.name = name;
    e.value = value;
    input.Feed(e);
  }
};

TEST_F(DragTest, FirstReadMakesTheDragObjectAtTheCentreRatio) {
  world.SetBuildList({{"level", [](World&, std::string&) { return true; }}});
  ASSERT_TRUE(world.LoadSceneNow(0));
  // Nothing creates the object ahead of time; the read of x on the next line does.
  EXPECT_EQ(world.Find("~Drag"), nullptr);
  EXPECT_FLOAT_EQ(Drag::x(), 0.5f);
  Object* o = world.Find("~Drag");
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->transform()->position(), Vec3(0));
  EXPECT_EQ(o->sceneIndex(), 0) << "part of the scene, not kept across loads";
  EXPECT_FLOAT_EQ(Drag::y(), 0.5f);
  std::vector<Drag*> all;
  world.FindObjectsOfType(all);
  EXPECT_EQ(all.size(), 1u) << "later reads reuse the instance";
}

TEST_F(DragTest, DragsAreMeasuredInScreenWidths) {
  (void)Drag::instance();
  Press(500, 500);
  MoveTo(600, 500);
  // 100 pixels of 1000 are 0.1 widths, times 1.8 is 0.18, added to the starting 0.5.
  EXPECT_NEAR(Drag::x(), 0.68f, 1e-5f);
  EXPECT_NEAR(Drag::y(), 0.5f, 1e-6f);
  MoveTo(500, 600);
  EXPECT_NEAR(Drag::x(), 0.5f, 1e-5f);
  EXPECT_NEAR(Drag::y(), 0.68f, 1e-5f) << "heights are divided by the width too";
}

// At 900 the raw ratio would be 0.5 + 0.4 x 1.8 = 1.22, and at 3000 it would be 5, both held at 1.
// Moving back 50 pixels must take 0.09 off the held 1 at once, giving 0.91. Counting from the raw
// value would leave the ratio stuck at the edge.
TEST_F(DragTest, LeavingTheEdgeNeedsNoDeadStretch) {
  for (float beyond : {900.0f, 3000.0f}) {
    Drag::ResetRatio();
    Press(500, 500);
    MoveTo(beyond, 500);
    EXPECT_FLOAT_EQ(Drag::x(), 1);
    MoveTo(beyond - 50, 500);
    EXPECT_NEAR(Drag::x(), 0.91f, 1e-5f) << "dragged to " << beyond;
    Release(beyond - 50, 500);
  }
}

TEST_F(DragTest, ANewPressContinuesAndAReleaseKeeps) {
  (void)Drag::instance();
  Press(500, 500);
  MoveTo(400, 500);
  // The move to 400 gave 0.5 - 0.18 = 0.32. Applying the release position of 300 would have given
  // 0.14.
  Release(300, 500);  // the release frame does not apply its position
  EXPECT_NEAR(Drag::x(), 0.32f, 1e-5f);
  Frame();
  EXPECT_NEAR(Drag::x(), 0.32f, 1e-5f);
  Press(100, 100);
  EXPECT_NEAR(Drag::x(), 0.32f, 1e-5f) << "a press never re-centres";
  // 100 pixels from the new press add 0.18 to the kept 0.32.
  MoveTo(200, 100);
  EXPECT_NEAR(Drag::x(), 0.5f, 1e-5f);
}

TEST_F(DragTest, AxesSlideAtAFixedSpeedWhateverTheDeflection) {
  for (float deflection : {1.0f, 0.3f}) {
    Drag::ResetRatio();
    Axis("Horizontal", deflection);
    // At 2 per second a 0.05 s frame adds 0.1, so four frames go from 0.5 to 0.9 and the fifth
    // reaches the edge. Only the sign of the deflection counts, which is why 0.3 gives the same
    // numbers as 1.
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_NEAR(Drag::x(), 0.9f, 1e-5f) << deflection;
    Frame();
    EXPECT_FLOAT_EQ(Drag::x(), 1) << "0.25 s at 2 per second";
    Frame();
    EXPECT_FLOAT_EQ(Drag::x(), 1) << "and it stays there";
    Axis("Horizontal", 0);
  }
  Axis("Vertical", -1);
  Frame();
  EXPECT_NEAR(Drag::y(), 0.4f, 1e-5f);
  EXPECT_FLOAT_EQ(Drag::instance()->axisV, -1);
  Axis("Vertical", 0);
}

TEST_F(DragTest, ShoulderDrivesXOnlyWhenTheAxesRest) {
  (void)Drag::instance();
  Axis("Shoulder", -1);
  Frame(0.1f);
  EXPECT_NEAR(Drag::x(), 0.3f, 1e-5f);
  Axis("Horizontal", 1);
  // The shoulder is still at -1 here. Horizontal alone adds 0.2 to 0.3; were both applied they
  // would cancel out and x would stay at 0.3.
  Frame(0.1f);
  EXPECT_NEAR(Drag::x(), 0.5f, 1e-5f) << "Horizontal wins; the shoulder is not applied";
}

TEST_F(DragTest, AHeldPointerShutsOutTheAxes) {
  Drag* d = Drag::instance();
  Press(500, 500);
  Axis("Horizontal", 1);
  Axis("Shoulder", 1);
  // Two frames with both axes at full deflection would move x visibly if the held pointer let them
  // through.
  Frame();
  Frame();
  EXPECT_FLOAT_EQ(Drag::x(), 0.5f);
  EXPECT_EQ(d->axisH, 0) << "not even read";
  EXPECT_EQ(d->axisShoulder, 0);
}

TEST_F(DragTest, ResetDuringADragKeepsTheDragOffset) {
  (void)Drag::instance();
  Press(500, 500);
  MoveTo(650, 500);
  EXPECT_NEAR(Drag::x(), 0.77f, 1e-5f);
  // Reset changes the current ratio but not the press it is measured from. The next held frame
  // works it out again as 0.5 + 0.15 x 1.8 = 0.77.
  Drag::ResetRatio();
  EXPECT_FLOAT_EQ(Drag::x(), 0.5f);
  Frame();
  EXPECT_NEAR(Drag::x(), 0.77f, 1e-5f) << "0.5 plus the drag's offset from its press";
}

TEST_F(DragTest, GetXMapsOntoTheRangeInEitherOrder) {
  (void)Drag::instance();
  Press(500, 500);
  MoveTo(550, 500);  // x = 0.59
  // -10 + 0.59 x 20 = 1.8. The descending range works the same way: 30 - 0.59 x 60 = -5.4.
  EXPECT_NEAR(Drag::GetX({-10, 10}), 1.8f, 1e-4f);
  EXPECT_NEAR(Drag::GetX({30, -30}), -5.4f, 1e-4f) << "a descending range is not pinned to its low end";
  EXPECT_NEAR(Drag::GetY({0, 100}), 50, 1e-4f);
}

TEST_F(DragTest, APlacedDragIsUsedAndANewSceneStartsAfresh) {
  world.SetBuildList({{"a", [](World&, std::string&) { return true; }}});
  ASSERT_TRUE(world.LoadSceneNow(0));
  Object* placed = world.CreateObject("placed");
  Drag* mine = placed->AddComponent<Drag>();
  // Doubling the factor shows that the placed component is the one in use: 0.5 + 0.1 x 3.6 = 0.86.
  mine->moveFactor = 3.6f;
  EXPECT_EQ(Drag::instance(), mine);
  Press(500, 500);
  MoveTo(600, 500);
  EXPECT_NEAR(Drag::x(), 0.86f, 1e-5f);
  Release(600, 500);
  // The load takes place in the following frame. It removes the placed drag along with its scene,
  // so the next read makes a new one.
  world.LoadScene(0);
  Frame();
  EXPECT_FLOAT_EQ(Drag::x(), 0.5f) << "a new scene gets a new drag with the default values";
  EXPECT_FLOAT_EQ(Drag::instance()->moveFactor, 1.8f);
}

// ---- Direction ------------------------------------------------------------------------------------------------

// Reads the direction inside the frame, as the steering scripts do.
struct DirectionProbe : Component {
  SM_COMPONENT(DirectionProbe, Component)
  float x = 0, y = 0;
  void LateUpdate() override {
    x = GameInput::Direction::x();
    y = GameInput::Direction::y();
  }
};

// The joystick is added before the Direction, which looks for one on its own object. The probe
// sits on a separate object and only reads.
struct DirectionTest : DragTest {
  Object* holder = world.CreateObject("stick");
  VirtualJoystick* stick = holder->AddComponent<VirtualJoystick>();
  GameInput::Direction* dir = holder->AddComponent<GameInput::Direction>();
  DirectionProbe* probe = world.CreateObject("probe")->AddComponent<DirectionProbe>();
};

// The choice between joystick and axis is made for each direction separately, so an upward push
// replaces x while y still comes from the Horizontal axis. The names are crossed: x carries the
// vertical input and y the horizontal one.
TEST_F(DirectionTest, TheJoystickWinsOnlyWhileDeflected) {
  ASSERT_TRUE(GameInput::Direction::hasVirtualJoystick);
  EXPECT_EQ(dir->joystick.get(), stick) << "found on the same object";
  Axis("Vertical", -0.5f);
  Axis("Horizontal", 0.25f);
  Frame();
  EXPECT_FLOAT_EQ(probe->x, -0.5f) << "a joystick at rest gives way to the axis";
  EXPECT_FLOAT_EQ(probe->y, 0.25f);
  Press(300, 300);
  MoveTo(300, 300 + stick->radius);  // full deflection upward
  EXPECT_FLOAT_EQ(probe->x, 1) << "x is the vertical input";
  EXPECT_FLOAT_EQ(GameInput::Direction::_vertical, 1);
  EXPECT_FLOAT_EQ(probe->y, 0.25f) << "no sideways deflection: the axis";
}

TEST_F(DirectionTest, DisabledItReadsOnlyTheAxes) {
  Axis("Vertical", -0.5f);
  Press(300, 300);
  MoveTo(300, 300 + stick->radius);
  EXPECT_FLOAT_EQ(probe->x, 1);
  // The pointer stays down throughout, so the stick remains deflected and takes over again after
  // re-enabling without a new press.
  dir->SetEnabled(false);
  EXPECT_FALSE(GameInput::Direction::hasVirtualJoystick);
  Frame();
  EXPECT_FLOAT_EQ(probe->x, -0.5f);
  dir->SetEnabled(true);
  Frame();
  EXPECT_FLOAT_EQ(probe->x, 1);
}

TEST_F(DirectionTest, TheNewestInstanceWinsAndKeepsItsJoystick) {
  Object* other = world.CreateObject("second stick");
  auto* stick2 = other->AddComponent<VirtualJoystick>();
  auto* dir2 = other->AddComponent<GameInput::Direction>();
  // This reference turns null once the component is destroyed, so it can be tested after the frame
  // that removes it.
  Ref<GameInput::Direction> old = dir;
  Frame();
  EXPECT_FALSE(old) << "the older component is destroyed";
  EXPECT_EQ(GameInput::Direction::instance.get(), dir2);
  // The older component leaves after the newer one has set the shared flag, so its exit must not
  // clear a flag it no longer owns.
  EXPECT_TRUE(GameInput::Direction::hasVirtualJoystick) << "the old one's exit does not clear the new one's flag";
  EXPECT_EQ(dir2->joystick.get(), stick2);
}

}  // namespace
}  // namespace sm
