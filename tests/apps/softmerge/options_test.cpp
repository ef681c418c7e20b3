// The game's command line, in process: the window-size spellings.
#include <gtest/gtest.h>

#include "apps/softmerge/options.h"

namespace softmerge {
namespace {

std::optional<Options> Parse(std::vector<const char*> args, std::string& error) {
  // The program name fills slot 0, as in a real argv, so the options under test start at index 1.
  args.insert(args.begin(), "softmerge");
  return ParseOptions(int(args.size()), args.data(), error);
}

TEST(Options, SizeAndTheWidthHeightPairSetTheSameSize) {
  struct Case {
    std::vector<const char*> args;
    int width, height;
  };
  // 64x16384 sits on both limits: the bad sizes in the next test, 63 wide and 16385 high, are each
  // one step outside.
  const Case cases[] = {
      {{"--size", "540x960"}, 540, 960},
      {{"--width", "540", "--height", "960"}, 540, 960},
      {{"--size", "64x16384"}, 64, 16384},
  };
  for (const Case& c : cases) {
    std::string error;
    auto o = Parse(c.args, error);
    ASSERT_TRUE(o) << c.args[0] << ": " << error;
    EXPECT_EQ(o->width, c.width) << c.args[0];
    EXPECT_EQ(o->height, c.height) << c.args[0];
    EXPECT_TRUE(o->sizeGiven) << c.args[0];
  }
  std::string error;
  auto defaults = Parse({"--headless"}, error);
  ASSERT_TRUE(defaults) << error;
  // sizeGiven tells a size that was asked for from the default one, so it must stay false here.
  EXPECT_FALSE(defaults->sizeGiven);
}

TEST(Options, ABadSizeNamesTheOptionAndTheValue) {
  for (const char* bad : {"540", "540x", "x960", "63x960", "540x16385", "540x960x2", "-540x960"}) {
    std::string error;
    EXPECT_FALSE(Parse({"--size", bad}, error)) << bad;
    EXPECT_NE(error.find("--size"), std::string::npos) << error;
    // The message must quote the value as typed, such as "540x960x2", and not just the part that
    // failed.
    EXPECT_NE(error.find(bad), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace softmerge
