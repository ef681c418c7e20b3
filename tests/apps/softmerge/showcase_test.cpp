// The showcases: every scene under content/showcase opens with --showcase, headless through an offscreen GL context,
// and its last frame shows what the showcase is about. A showcase without a row here, or without its PNG committed
// beside it, fails: the folder is the runtime library's living documentation and must not rot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>

#include <stb_image.h>

#include "tests/apps/softmerge/e2e_support.h"

namespace e2e {
namespace {
namespace fs = std::filesystem;

/// A rectangle of the screen (fractions of width and height, from the top left) where at least `share` of the
/// pixels lie within `tolerance` of `rgb`.
struct Region {
  const char* what;
  float x0, y0, x1, y1;
  uint32_t rgb;
  int tolerance;
  float share;
};

struct Showcase {
  const char* name;
  int frames;                   // the frame that is captured
  std::vector<Region> regions;  // what must show
};

// One row per showcase; the regions say what a player would look for on the picture.
const std::vector<Showcase>& Table() {
  static const std::vector<Showcase> rows = {
      {"tray", 90,
       {{"the tray's floor, left and right of the aim line", 0.2f, 0.42f, 0.45f, 0.55f, 0xDFEEFF, 16, 0.6f},
        {"the tray's floor, right", 0.55f, 0.42f, 0.8f, 0.55f, 0xDFEEFF, 16, 0.6f},
        {"the preview ball of 2 in the launcher", 0.45f, 0.67f, 0.55f, 0.72f, 0x4FC3F7, 60, 0.3f},
        {"the dashed aim line in the preview's colour", 0.48f, 0.3f, 0.52f, 0.6f, 0x4FC3F7, 60, 0.05f}}},
      // At 3.6 s the gem is mid-sweep, the flickers are on and the deformers at the far end of their swing.
      {"effects", 216,
       {{"the gem's sweep: a white band across it", 0.22f, 0.10f, 0.34f, 0.18f, 0xE8F7F7, 24, 0.35f},
        {"the teal gem beside the band", 0.15f, 0.15f, 0.25f, 0.22f, 0x44BDBA, 40, 0.3f},
        {"the belt's yellow chevrons", 0.12f, 0.34f, 0.88f, 0.42f, 0xFFCA28, 70, 0.04f},
        {"the colour flicker on white", 0.08f, 0.55f, 0.16f, 0.59f, 0xFEF4FF, 24, 0.3f},
        {"the alpha flicker faded towards the background", 0.24f, 0.55f, 0.30f, 0.59f, 0xE4D6E0, 20, 0.4f},
        {"the emission flicker glowing pale yellow", 0.46f, 0.55f, 0.54f, 0.59f, 0xFFFFA7, 30, 0.4f},
        {"the model flicker's cube hidden: background where it stands", 0.84f, 0.55f, 0.92f, 0.59f, 0xF9D5D7, 20, 0.7f},
        {"the bent rod curling out to the left", 0.06f, 0.78f, 0.11f, 0.82f, 0x58C7FF, 50, 0.35f},
        {"the bulge swelling past the straight rod's width", 0.955f, 0.78f, 0.975f, 0.80f, 0xFF8B8C, 60, 0.15f}}},
      {"hud", 100,
       {{"the toast banner dropped in at the top", 0.15f, 0.045f, 0.3f, 0.085f, 0xFFFFFF, 16, 0.8f},
        {"the countdown's purple 2", 0.44f, 0.15f, 0.56f, 0.22f, 0x7E57C2, 40, 0.3f},
        {"the distance bar's fill, sky blue at its start", 0.15f, 0.305f, 0.22f, 0.315f, 0x4FC3F7, 50, 0.8f},
        {"the distance marker over the middle of the bar", 0.55f, 0.275f, 0.6f, 0.29f, 0x4FC3F7, 40, 0.6f},
        {"the pointer guide's finger mid-drag", 0.6f, 0.49f, 0.63f, 0.54f, 0xFFFFFF, 20, 0.8f},
        {"the yellow rounded rectangle", 0.55f, 0.74f, 0.7f, 0.8f, 0xFFCA28, 30, 0.8f},
        {"the pink hexagon", 0.08f, 0.87f, 0.22f, 0.93f, 0xEC407A, 30, 0.8f},
        {"the stroked ring", 0.52f, 0.9f, 0.535f, 0.92f, 0x7986CB, 60, 0.6f},
        {"the gradient turned toward teal", 0.76f, 0.86f, 0.92f, 0.9f, 0x26A69A, 70, 0.15f}}},
      {"motion", 96,
       {{"the teal goal the homing coins fly to", 0.77f, 0.12f, 0.85f, 0.17f, 0x2AACA9, 40, 0.6f},
        {"the erupter's vent", 0.16f, 0.14f, 0.22f, 0.17f, 0x865CD5, 40, 0.5f},
        {"the red leader at the right end of its slide", 0.75f, 0.225f, 0.79f, 0.26f, 0xEF5350, 60, 0.3f},
        {"coins along the curved path", 0.05f, 0.45f, 0.95f, 0.53f, 0xFFD330, 40, 0.08f},
        {"the 3 x 4 grid of coins", 0.09f, 0.66f, 0.4f, 0.79f, 0xFFFF10, 50, 0.35f},
        {"the chest's lid", 0.76f, 0.62f, 0.92f, 0.66f, 0x875CD5, 40, 0.6f},
        {"the thrown ball at the top of its arc", 0.09f, 0.82f, 0.17f, 0.87f, 0xBB54D4, 50, 0.4f}}},
      {"playground", 90,
       {{"the road bent along its path", 0.15f, 0.22f, 0.85f, 0.32f, 0x37474F, 30, 0.15f},
        {"the grown orange merging ball in the tray", 0.1f, 0.5f, 0.5f, 0.8f, 0xFF7043, 50, 0.015f},
        {"the small sky merging balls", 0.1f, 0.5f, 0.5f, 0.8f, 0x4FC3F7, 50, 0.01f},
        {"yellow healthy balls in the pit", 0.52f, 0.5f, 0.95f, 0.8f, 0xFFCA28, 50, 0.02f},
        {"purple balls infected through the soft balls' contacts", 0.52f, 0.5f, 0.95f, 0.8f, 0xAB47BC, 50, 0.01f},
        {"the frozen ragdoll standing", 0.45f, 0.33f, 0.55f, 0.45f, 0x7986CB, 40, 0.1f},
        {"the way-point line", 0.55f, 0.12f, 0.85f, 0.2f, 0xFF7043, 60, 0.015f},
        {"the rope between the posts", 0.15f, 0.05f, 0.5f, 0.18f, 0x8D6E63, 40, 0.008f}}},
  };
  return rows;
}

std::vector<std::string> ShowcaseFiles() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(ContentDir() / "showcase"))
    if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Showcase, ListNamesEveryShowcaseSceneAndEachHasATableRowAndAPicture) {
  if (!fs::is_directory(ContentDir() / "showcase")) GTEST_SKIP() << "no showcase folder";
  ChildResult r = RunGame({"--showcase", "list"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> listed;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) listed.push_back(line);
  EXPECT_EQ(listed, ShowcaseFiles());
  for (const std::string& name : listed) {
    bool row = std::any_of(Table().begin(), Table().end(), [&](const Showcase& s) { return s.name == name; });
    EXPECT_TRUE(row) << "showcase '" << name << "' has no row in the screenshot table";
    EXPECT_TRUE(fs::is_regular_file(ContentDir() / "showcase" / (name + ".png")))
        << "showcase '" << name << "' has no committed picture " << name << ".png";
  }
}

TEST(Showcase, UnknownOrUnsafeNamesAreRefusedNamingTheProblem) {
  struct Case {
    const char* name;
    const char* says;
  };
  for (const Case& c : {Case{"no_such_showcase", "no showcase 'no_such_showcase'"},
                        Case{"../build", "letters, digits"}, Case{"a/b", "letters, digits"}}) {
    ChildResult r = RunGame({"--showcase", c.name, "--headless", "--frames", "2"});
    EXPECT_EQ(r.exitCode, 2) << c.name;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.name << ": " << r.err;
  }
  ChildResult r = RunGame({"--showcase", "list", "--autoplay"});
  EXPECT_EQ(r.exitCode, 2);
}

TEST(Showcase, EachShowsWhatItIsAbout) {
  for (const Showcase& s : Table()) {
    SCOPED_TRACE(s.name);
    TempDir dir;
    std::string shot = dir / (std::string(s.name) + ".png");
    const char* keep = std::getenv("SOFTMERGE_SCREENSHOT_DIR");  // set it to look at the pictures afterwards
    if (keep && *keep) shot = (fs::path(keep) / (std::string(s.name) + ".png")).string();
    // Mesa's software rasteriser leaks a few hundred bytes from its JIT code, which LeakSanitizer cannot attribute;
    // the game's own leaks are caught by the headless runs without GL.
    ChildResult r = RunProgram(GameBinary(),
                               GameArgs({"--showcase", s.name, "--headless", "--frames", std::to_string(s.frames),
                                         "--screenshot", shot, "--width", "540", "--height", "960", "--seed", "1",
                                         "--data-dir", dir / "data"}),
                               {"ALSOFT_DRIVERS=null", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(shot.c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr) << "no PNG at " << shot;
    std::set<uint32_t> colours;
    for (int i = 0; i < w * h; ++i)
      colours.insert(uint32_t(px[4 * i] >> 3) << 10 | uint32_t(px[4 * i + 1] >> 3) << 5 | uint32_t(px[4 * i + 2] >> 3));
    EXPECT_GT(colours.size(), 100u) << "a cleared screen, not a scene";
    for (const Region& g : s.regions) {
      int x0 = int(g.x0 * w), x1 = int(g.x1 * w), y0 = int(g.y0 * h), y1 = int(g.y1 * h), hit = 0, all = 0;
      int R = int(g.rgb >> 16 & 255), G = int(g.rgb >> 8 & 255), B = int(g.rgb & 255);
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++all) {
          const unsigned char* p = px + 4 * (size_t(y) * size_t(w) + size_t(x));
          hit += std::abs(p[0] - R) <= g.tolerance && std::abs(p[1] - G) <= g.tolerance &&
                 std::abs(p[2] - B) <= g.tolerance;
        }
      EXPECT_GE(hit, int(g.share * float(std::max(all, 1)))) << g.what << ": " << hit << " of " << all << " pixels";
    }
    stbi_image_free(px);
  }
}

}  // namespace
}  // namespace e2e
