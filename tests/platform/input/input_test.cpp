/*
 * Drives the input system through whole world steps and reads the result back through the static
 * Input queries. Events come from a parsed script, stamped by frame or by time, or straight from
 * Feed, and the tests run a Step before they ask. The parser and settings tests need no world;
 * they check that a refusal names the line or JSON path at fault.
 */
#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/input/input_script.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

struct InputTest : ::testing::Test {
  World world{test::Headless()};
  // Must stay below world: members are initialised in declaration order, and this one is fetched
  // from it.
  InputSystem& input = world.GetSystem<InputSystem>();
  void Script(const char* text) {
    auto s = ScriptedInput::Parse(text, "test.script");
    // ASSERT_TRUE returns from Script only, so after a parse error the calling test runs on
    // without the new script, already marked as failed.
    ASSERT_TRUE(s) << s.error();
    input.SetScript(std::move(*s));
  }
};

TEST_F(InputTest, ScriptedPressHoldAndReleaseLandOnTheirFrames) {
  Script(
      "# frame-stamped\n"
      "2 pointer down 100 200\n"
      "3 pointer move 150 200\n"
      "5 pointer up 150 200\n"
      "6 key down space\n"
      "6 key up 32\n");
  // Confirm answers to the pointer and to space alike. Space goes down and up within frame 6, and
  // that row expects both edges: a tap shorter than a frame is not lost.
  struct Row {
    bool down, held, up, confirmDown, confirmUp;
  };
  std::vector<Row> rows;
  for (int f = 0; f < 7; ++f) {
    world.Step(1 / 60.0f);
    rows.push_back({Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0),
                    Input::GetButtonDown("Confirm"), Input::GetButtonUp("Confirm")});
  }
  // Queries after Step read the state of the frame just run.
  std::vector<Row> want = {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {1, 1, 0, 1, 0}, {0, 1, 0, 0, 0},
                           {0, 1, 0, 0, 0}, {0, 0, 1, 0, 1}, {0, 0, 0, 1, 1}};
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(rows[i].down, want[i].down) << "frame " << i;
    EXPECT_EQ(rows[i].held, want[i].held) << "frame " << i;
    EXPECT_EQ(rows[i].up, want[i].up) << "frame " << i;
    EXPECT_EQ(rows[i].confirmDown, want[i].confirmDown) << "frame " << i;
    EXPECT_EQ(rows[i].confirmUp, want[i].confirmUp) << "frame " << i;
  }
  EXPECT_EQ(Input::mousePosition(), Vec2(150, 200));
}

TEST_F(InputTest, AxesCombineKeysGamepadAndOverrides) {
  input.Feed({InputEventType::KeyDown, KeyCode::LeftArrow});
  world.Step(0.01f);
  EXPECT_EQ(Input::GetAxis("Horizontal"), -1);
  // The key is released in the same frame as the stick moves, so the expected value comes from the
  // stick alone.
  input.Feed({InputEventType::KeyUp, KeyCode::LeftArrow});
  InputEvent pad{InputEventType::GamepadAxis};
  pad.axis = GamepadAxis::LeftX;
  pad.value = 0.6f;
  input.Feed(pad);
  world.Step(0.01f);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.5f, 1e-5f);  // (0.6 - 0.2) / 0.8
  pad.value = 0.1f;  // inside the dead zone
  input.Feed(pad);
  world.Step(0.01f);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
  InputEvent shoulder{InputEventType::KeyDown, KeyCode::JoystickButton5};
  input.Feed(shoulder);
  world.Step(0.01f);
  EXPECT_EQ(Input::GetAxis("Shoulder"), 1);
}

TEST_F(InputTest, TimeStampedEventsAndRecorderRoundTrip) {
  Script("0.05s key down a\n0.05s key up a\n");
  // Frames of 0.02 s start at 0, 0.02, 0.04 and 0.06, so the 0.05 stamp waits for frame 3, where
  // the press is seen once although its release has the same stamp.
  std::vector<int> downFrames;
  for (int f = 0; f < 6; ++f) {
    world.Step(0.02f);
    if (Input::GetKeyDown(KeyCode::A)) downFrames.push_back(f);
  }
  EXPECT_EQ(downFrames, std::vector<int>{3}) << "frame 3 is the first to start at or after 0.05 s";
  InputEvent e{InputEventType::TouchMove};
  e.touchId = 2;
  e.position = {10.5f, 20};
  std::string line = InputRecorder::Format(e, 17);
  auto back = ScriptedInput::Parse(line, "rec");
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ((*back)->entries()[0].frame, 17);
  EXPECT_EQ((*back)->entries()[0].event.position, Vec2(10.5f, 20));
}

TEST(InputScript, MalformedLinesAreRejectedWithLineAndReason) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"1 key down space\nx key up space", "s:2: expected a frame number or a time stamp like \"1.25s\", got \"x\""},
      {"5 key down a\n3 key up a", "s:2: frame stamp goes backwards"},
      {"1 key down nokey", "s:1: unknown key \"nokey\""},
      {"1 pointer down 10", "s:1: expected \"pointer down|move|up <x> <y>\""},
      {"1 axis Horizontal 2", "s:1: expected \"axis <name> <value -1..1>\""},
      {"1 wiggle", "s:1: unknown event \"wiggle\" (expected key, pointer, touch, button, axis, gamepad)"},
      {"1", "s:1: expected an event after the stamp"},
      {"-1s key down a", "s:1: expected a time stamp like \"1.25s\", got \"-1s\""},
  };
  for (const auto& c : cases) {
    auto s = ScriptedInput::Parse(c.text, "s");
    EXPECT_FALSE(s) << c.text;
    EXPECT_EQ(s.error(), c.error);
  }
}

TEST(InputSettingsFile, ErrorsNameThePath) {
  auto gamepad = InputSettings::Parse(R"({"axes": {"Horizontal": {"gamepad": "stick"}}})", "input.json");
  EXPECT_FALSE(gamepad);
  EXPECT_EQ(gamepad.error(), "input.json: $.axes.Horizontal.gamepad: expected one of leftx, lefty, rightx, righty, "
                             "lefttrigger, righttrigger");
  auto key = InputSettings::Parse(R"({"buttons": {"Confirm": ["space", "warp"]}})", "input.json");
  EXPECT_FALSE(key);
  // The index counts from 0: warp is the second key.
  EXPECT_NE(key.error().find("$.buttons.Confirm[1]"), std::string::npos);
  auto shipped = InputSettings::Load(std::string(SM_SOURCE_DIR) + "/content/input.json");
  ASSERT_TRUE(shipped) << shipped.error();
  EXPECT_EQ(shipped->buttons[0].name, "Confirm");
}

}  // namespace
}  // namespace sm
