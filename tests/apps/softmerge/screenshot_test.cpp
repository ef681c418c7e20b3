// The game in a real window under a virtual X server: frame 240 of level 1 after one scripted shot, as a PNG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "tests/apps/softmerge/e2e_support.h"

namespace e2e {
namespace {

TEST(Screenshot, Level1AfterAShotShowsTheTrayTheBallsTheAimLineAndTheHud) {
  std::string xvfb = FindOnPath("xvfb-run");
  if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb): no window to take a shot of";
  TempDir dir;
  // Drag to aim a little right, release to fire; then a slow drag back so that the aim line shows again.
  std::ofstream(dir / "shot.txt") << "20 pointer down 270 300\n"
                                     "24 pointer move 300 300\n"
                                     "28 pointer move 330 300\n"
                                     "34 pointer up 330 300\n"
                                     "150 pointer down 330 300\n"
                                     "160 pointer move 280 300\n";
  std::string shot = dir / "level1.png";
  const char* keep = std::getenv("SOFTMERGE_SCREENSHOT_DIR");  // set it to look at the picture afterwards
  if (keep && *keep) shot = (std::filesystem::path(keep) / "level1.png").string();
  std::vector<std::string> args{"-a", "-s", "-screen 0 1280x1024x24", GameBinary()};
  for (const std::string& a : GameArgs({"--screenshot", shot, "--frames", "240", "--input-script", dir / "shot.txt",
                                        "--seed", "3", "--data-dir", dir / "data"}))
    args.push_back(a);
  // Mesa's software rasteriser leaks a few hundred bytes from its JIT code, which LeakSanitizer cannot attribute;
  // the game's own leaks are caught by the headless runs of the other tests.
  ChildResult r = RunProgram(xvfb, args, {"ALSOFT_DRIVERS=null", "SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=",
                                          "ASAN_OPTIONS=detect_leaks=0"});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;

  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(shot.c_str(), &w, &h, &n, 4);
  ASSERT_NE(px, nullptr) << "no PNG at " << shot;
  EXPECT_EQ(w, 540);
  EXPECT_EQ(h, 960);
  auto at = [&](int x, int y) { return px + 4 * (size_t(y) * size_t(w) + size_t(x)); };  // y from the top
  auto near = [](const unsigned char* p, int r, int g, int b, int tol) {
    return std::abs(p[0] - r) <= tol && std::abs(p[1] - g) <= tol && std::abs(p[2] - b) <= tol;
  };
  // A rendered scene, not a cleared screen: many distinct colours, and dark pixels (the outlines of the numbers and
  // the HUD's text).
  std::set<uint32_t> colours;
  int dark = 0, sky = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned char* p = at(x, y);
      colours.insert(uint32_t(p[0] >> 3) << 10 | uint32_t(p[1] >> 3) << 5 | uint32_t(p[2] >> 3));
      if (p[0] + p[1] + p[2] < 3 * 110) ++dark;
      if (near(p, 0x4F, 0xC3, 0xF7, 40)) ++sky;  // the colour of a 2: the preview ball and the aim line
    }
  EXPECT_GT(colours.size(), 200u);
  EXPECT_GT(dark, w * h / 1000) << "no dark pixels: no outlined numbers or text drawn";
  EXPECT_GT(sky, w * h / 200) << "no ball of 2 and no aim line in its colour";
  // The aim line crosses the tray: dashes of the preview's colour along the middle half of the screen's height.
  int dashes = 0;
  for (int y = h / 4; y < h * 3 / 4; ++y) {
    bool hit = false;
    for (int x = w / 3; x < w * 2 / 3 && !hit; ++x) hit = near(at(x, y), 0x4F, 0xC3, 0xF7, 60);
    dashes += hit;
  }
  EXPECT_GT(dashes, h / 10) << "no aim line over the tray";
  // The HUD: the level pill at the top left (left of its text) is near white over the pastel background.
  const unsigned char* pill = at(w * 28 / 540, h * 46 / 960);
  EXPECT_TRUE(near(pill, 255, 255, 255, 24))
      << "level pill pixel " << int(pill[0]) << "," << int(pill[1]) << "," << int(pill[2]);
  stbi_image_free(px);
}

}  // namespace
}  // namespace e2e
