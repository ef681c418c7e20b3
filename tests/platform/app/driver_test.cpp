/*
 * Checks how command-line arguments become DriverSettings and how a HeadlessDriver steps a World
 * with them. The argument tests go through Parse and look at the settings, the leftover arguments
 * and the error text. The driver tests install a frame callback and hand the loop to Run, which
 * returns at the frame limit or after Application::Quit. A quit request outlives the run it ended,
 * so the test that raises it also resets it.
 */
#include <gtest/gtest.h>

#include "platform/app/application.h"
#include "platform/app/driver_settings.h"
#include "platform/app/headless_driver.h"
#include "platform/input/input.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

// Puts a program name in front, as main's argv has, so the tests list just the options. The
// arguments are taken by value, which keeps the insertion out of the caller's list.
bool Parse(std::vector<const char*> args, DriverSettings& s, std::vector<std::string>& rest,
           std::string& err) {
  args.insert(args.begin(), "game");
  return ParseDriverArgs(int(args.size()), args.data(), s, rest, err);
}

TEST(DriverArgs, OptionsSetTheSettingsAndTheRestIsKeptInOrder) {
  DriverSettings s;
  std::vector<std::string> rest;
  std::string err;
  ASSERT_TRUE(Parse(
      {"--check-content", "--headless", "--frames", "120", "--frame-time", "0.02", "--size", "1080x1920",
       "--screenshot", "out/shot.png", "--content", "/data/content", "--no-vsync", "--gles", "level2"},
      s, rest, err))
      << err;
  EXPECT_TRUE(s.headless);
  EXPECT_EQ(s.frames, 120);
  EXPECT_FLOAT_EQ(s.frameTime, 0.02f);
  EXPECT_EQ(s.width, 1080);
  EXPECT_EQ(s.height, 1920);
  EXPECT_EQ(s.screenshot, "out/shot.png");
  // With a frame limit the screenshot is taken on the last frame, here 120; default settings,
  // checked at the end, give frame 1.
  EXPECT_EQ(s.screenshotFrame(), 120);
  EXPECT_EQ(s.contentDir, "/data/content");
  EXPECT_FALSE(s.vsync);
  EXPECT_TRUE(s.preferGles);
  // Arguments the driver does not know are no error: they are handed back in order for the game to
  // interpret.
  EXPECT_EQ(rest, (std::vector<std::string>{"--check-content", "level2"}));
  EXPECT_EQ(DriverSettings{}.screenshotFrame(), 1);
}

TEST(DriverArgs, BadValuesNameTheOptionAndWhatItExpects) {
  struct Case {
    std::vector<const char*> args;
    const char* message;
  } cases[] = {
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "0"}, "--frames expects a whole number of at least 1, not '0'"},
      {{"--frames", "12x"}, "--frames expects a whole number"},
      {{"--frame-time", "0"}, "--frame-time expects seconds between 0 and 1"},
      {{"--frame-time", "fast"}, "--frame-time expects seconds"},
      {{"--size", "540"}, "--size expects WIDTHxHEIGHT"},
      {{"--size", "8x8"}, "--size expects WIDTHxHEIGHT between 16 and 16384"},
      {{"--screenshot"}, "--screenshot needs a value"},
  };
  for (const Case& c : cases) {
    DriverSettings s;
    std::vector<std::string> rest;
    std::string err;
    EXPECT_FALSE(Parse(c.args, s, rest, err)) << c.message;
    // Looks for the message as a part of the error, so a case may give just its beginning, as the
    // one for '12x' does.
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
  }
}

TEST(HeadlessDriver, StepsTheWorldAtTheFixedFrameTime) {
  World world(test::Headless());
  DriverSettings s;
  s.headless = true;
  s.frames = 90;
  s.frameTime = 1.0f / 30.0f;
  s.width = 720;
  s.height = 1280;
  s.contentDir.clear();
  HeadlessDriver d(s);
  int64_t calls = 0;
  d.SetFrameCallback([&](World& w, int64_t frame) {
    ++calls;
    EXPECT_EQ(w.clock().frameCount, frame);
    EXPECT_FLOAT_EQ(w.clock().unscaledDeltaTime, 1.0f / 30.0f);
  });
  EXPECT_EQ(d.Run(world), 0) << d.error();
  EXPECT_EQ(calls, 90);
  EXPECT_EQ(world.clock().frameCount, 90);
  // 90 frames of 1/30 s make 3 s, however long the run really took.
  EXPECT_NEAR(world.clock().unscaledTime, 3.0, 1e-4);
  EXPECT_EQ(world.GetSystem<InputSystem>().screenWidth(), 720);
  EXPECT_EQ(world.GetSystem<InputSystem>().screenHeight(), 1280);
  EXPECT_TRUE(d.lastFrame().empty());  // no GL was asked for
}

TEST(HeadlessDriver, QuitStopsAfterTheCurrentFrame) {
  World world(test::Headless());
  DriverSettings s;
  s.contentDir.clear();  // no frame limit: runs until Quit
  HeadlessDriver d(s);
  d.SetFrameCallback([](World&, int64_t frame) {
    // Quit lets the current frame finish: frame 7 is completed and an eighth never starts.
    if (frame == 7) Application::Quit();
  });
  EXPECT_EQ(d.Run(world), 0);
  EXPECT_EQ(world.clock().frameCount, 7);
  EXPECT_TRUE(Application::quitRequested());
  // The request is process-wide and still set after Run, so it would stop a driver started by a
  // later test.
  Application::ResetQuit();
}

}  // namespace
}  // namespace sm
