/*
 * Turns fed pointer and key events into per-frame button and key states and checks in which frame
 * each state is true. An event fed between two steps shows up in the next step, and the static
 * accessors are read after that step. Press and release states last one frame, while hold runs
 * from the press frame up to, but not including, the release frame.
 */
#include <gtest/gtest.h>

#include "PelluxRunTime/input/button.h"
#include "PelluxRunTime/input/keys.h"
#include "platform/input/input.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

struct ButtonsTest : ::testing::Test {
  World world{test::Headless()};
  InputSystem& input = world.GetSystem<InputSystem>();
  void Key(InputEventType type, KeyCode k) { input.Feed({type, k}); }
};

TEST_F(ButtonsTest, AQuickTapFiresOnThePressAndConfirmsOnTheRelease) {
  InputEvent down{InputEventType::PointerDown}, up{InputEventType::PointerUp};
  std::vector<std::pair<bool, bool>> frames;  // (Fire, Confirm)
  for (int f = 0; f < 5; ++f) {
    // Fed before the step of the same index, so the press shows in frame 1 and the release in
    // frame 3. Frame 2, with the pointer merely held, must give neither.
    if (f == 1) input.Feed(down);
    if (f == 3) input.Feed(up);
    world.Step(0.02f);
    frames.push_back({GameInput::Button::Fire(), GameInput::Button::Confirm()});
  }
  std::vector<std::pair<bool, bool>> want{{false, false}, {true, false}, {false, false}, {false, true}, {false, false}};
  EXPECT_EQ(frames, want);
}

TEST_F(ButtonsTest, KeyPhasesOfEveryKey) {
  struct Row {
    KeyCode code;
    // The plain number pins the enum's value, so renumbering KeyCode fails the test.
    int engineCode;
    bool (*down)();
    bool (*hold)();
    bool (*up)();
  };
  const Row rows[] = {
      {KeyCode::Return, 13, KeyDown::Enter, KeyHold::Enter, KeyUp::Enter},
      {KeyCode::Escape, 27, KeyDown::Esc, KeyHold::Esc, KeyUp::Esc},
      {KeyCode::Space, 32, KeyDown::Space, KeyHold::Space, KeyUp::Space},
      {KeyCode::LeftArrow, 276, KeyDown::Left, KeyHold::Left, KeyUp::Left},
      {KeyCode::RightArrow, 275, KeyDown::Right, KeyHold::Right, KeyUp::Right},
      {KeyCode::UpArrow, 273, KeyDown::Up, KeyHold::Up, KeyUp::Up},
      {KeyCode::DownArrow, 274, KeyDown::Down, KeyHold::Down, KeyUp::Down},
  };
  // The rows share one input system, so each key must be released before the next row presses its
  // own, or the check on the other keys would fail.
  for (const Row& r : rows) {
    EXPECT_EQ(int(r.code), r.engineCode);
    Key(InputEventType::KeyDown, r.code);
    world.Step(0.02f);
    EXPECT_TRUE(r.down() && r.hold() && !r.up()) << r.engineCode << " press frame";
    for (const Row& other : rows)
      if (&other != &r) {
        EXPECT_FALSE(other.hold()) << other.engineCode << " while " << r.engineCode << " is held";
      }
    // Two idle frames carry the key well past its press frame, leaving only hold true.
    world.Step(0.02f);
    world.Step(0.02f);
    EXPECT_TRUE(!r.down() && r.hold() && !r.up()) << r.engineCode << " held";
    Key(InputEventType::KeyUp, r.code);
    world.Step(0.02f);
    EXPECT_TRUE(!r.down() && !r.hold() && r.up()) << r.engineCode << " release frame";
    world.Step(0.02f);
    EXPECT_FALSE(r.up()) << r.engineCode << " after release";
  }
}

}  // namespace
}  // namespace sm
