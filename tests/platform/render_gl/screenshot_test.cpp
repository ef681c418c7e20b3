// Renders the demo scene (a ball, texts, a dashed line and a ring) to a PNG, off screen in this process and
// in a window under xvfb-run, and checks that each piece shows where the camera puts it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "apps/demo/demo_scene.h"
#include "platform/app/headless_driver.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

constexpr int W = 540, H = 960;

struct Image {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  bool Load(const std::filesystem::path& p) {
    int n = 0;
    uint8_t* d = stbi_load(p.string().c_str(), &w, &h, &n, 4);
    if (!d) return false;
    px.assign(d, d + size_t(w) * size_t(h) * 4);
    stbi_image_free(d);
    return true;
  }
  /// The pixel at screen point (x, y) in pixels from the bottom-left.
  [[nodiscard]] Color At(float x, float y) const {
    int ix = std::clamp(int(x), 0, w - 1), iy = std::clamp(h - 1 - int(y), 0, h - 1);
    const uint8_t* p = &px[(size_t(iy) * size_t(w) + size_t(ix)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
  }
};

bool Near(const Color& a, const Color& b, float tol) {
  return std::abs(a.r - b.r) < tol && std::abs(a.g - b.g) < tol && std::abs(a.b - b.b) < tol;
}
bool White(const Color& c) { return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f; }
bool Dark(const Color& c) { return c.r < 0.3f && c.g < 0.3f && c.b < 0.3f; }
/// Same hue family: the channel order of the reference colour and no washed-out grey.
bool Hue(const Color& c, const Color& ref) {
  auto order = [](const Color& k) { return std::array<bool, 3>{k.r > k.g, k.g > k.b, k.r > k.b}; };
  float spread = std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
  return order(c) == order(ref) && spread > 0.25f;
}

World* MakeDemoWorld(std::unique_ptr<World>& holder, DemoLayout& layout) {
  WorldSettings ws = test::Headless({{"Demo", [&layout](World& w, std::string&) {
                                        layout = BuildDemoScene(w);
                                        return true;
                                      }}});
  holder = std::make_unique<World>(std::move(ws));
  if (!holder->LoadSceneNow(0)) return nullptr;
  return holder.get();
}

/// Checks the frame against where the demo's camera projects each piece. `cam` sees a W x H screen.
void CheckDemoFrame(const Image& img, const Camera& cam, const DemoLayout& d) {
  ASSERT_EQ(img.w, W);
  ASSERT_EQ(img.h, H);

  // The background gradient: warm cream at the top, pink at the bottom.
  Color top = img.At(W * 0.85f, H - 6), bottom = img.At(W * 0.85f, 6);
  EXPECT_TRUE(Near(top, {0.992f, 0.922f, 0.827f}, 0.08f)) << top.r << " " << top.g << " " << top.b;
  EXPECT_TRUE(Near(bottom, {0.969f, 0.776f, 0.851f}, 0.08f))
      << bottom.r << " " << bottom.g << " " << bottom.b;

  // The big ball: its colour on a circle at 80 % of its projected radius (outside the number).
  Vec3 c = cam.WorldToScreenPoint(d.ballCentre);
  float r =
      glm::length(Vec2(cam.WorldToScreenPoint(d.ballCentre + cam.transform()->up() * d.ballRadius) - c));
  ASSERT_GT(r, 20);
  int ball = 0;
  for (int i = 0; i < 36; ++i) {
    float a = float(i) * 10 * DEG2RAD;
    ball += Hue(img.At(c.x + std::cos(a) * r * 0.8f, c.y + std::sin(a) * r * 0.8f), d.ballColor);
  }
  EXPECT_GE(ball, 30) << "ball colour found at " << ball << " of 36 points";

  // Its number: white glyphs with a dark outline in the middle of the ball.
  int white = 0, dark = 0;
  for (float y = -0.35f; y <= 0.35f; y += 0.05f)
    for (float x = -0.5f; x <= 0.5f; x += 0.05f) {
      Color p = img.At(c.x + x * r, c.y + y * r);
      white += White(p);
      dark += Dark(p);
    }
  EXPECT_GT(white, 20);
  EXPECT_GT(dark, 10);

  // The caption near the top: white and dark pixels in its band.
  white = dark = 0;
  for (int y = H - 190; y < H - 140; y += 2)
    for (int x = 180; x < 360; x += 2) {
      white += White(img.At(float(x), float(y)));
      dark += Dark(img.At(float(x), float(y)));
    }
  EXPECT_GT(white, 40) << d.caption;
  EXPECT_GT(dark, 20) << d.caption;

  // The dashed aim line: dashes in the line's colour with gaps of floor between them.
  int dash = 0, gap = 0;
  const int samples = 120;
  for (int i = 10; i < samples - 10; ++i) {
    Vec3 p = cam.WorldToScreenPoint(glm::mix(d.lineStart, d.lineEnd, float(i) / samples));
    (Hue(img.At(p.x, p.y), d.lineColor) ? dash : gap)++;
  }
  EXPECT_GT(dash, samples / 4) << "dash samples " << dash;
  EXPECT_GT(gap, samples / 8) << "gap samples " << gap;

  // The white ring blip around its centre.
  Vec3 rc = cam.WorldToScreenPoint(d.ringCentre);
  float rr =
      glm::length(Vec2(cam.WorldToScreenPoint(d.ringCentre + cam.transform()->up() * d.ringRadius) - rc));
  int ring = 0;
  for (int i = 0; i < 36; ++i) {
    float a = float(i) * 10 * DEG2RAD;
    ring += White(img.At(rc.x + std::cos(a) * rr, rc.y + std::sin(a) * rr));
  }
  EXPECT_GE(ring, 30) << "ring found at " << ring << " of 36 points";
}

/// Runs the demo off screen and checks its frame; `gles` asks for an OpenGL ES 3.0 context.
void RunOffscreen(bool gles) {
  std::unique_ptr<World> holder;
  DemoLayout layout;
  World* world = MakeDemoWorld(holder, layout);
  ASSERT_TRUE(world);
  test::TempDir dir;
  DriverSettings s;
  s.headless = true;
  s.width = W;
  s.height = H;
  s.frames = 12;
  s.screenshot = dir.path() / "demo.png";
  s.contentDir = std::filesystem::path(SM_SOURCE_DIR) / "content";
  s.preferGles = gles;
  HeadlessDriver driver(s);
  if (driver.Run(*world) != 0) {
    if (driver.error().find("no OpenGL") != std::string::npos ||
        driver.error().find("SDL video") != std::string::npos)
      GTEST_SKIP() << "no GL context off screen on this machine: " << driver.error();
    FAIL() << driver.error();
  }
  Image img;
  ASSERT_TRUE(img.Load(s.screenshot));
  Camera* cam = Camera::Main(*world);
  ASSERT_TRUE(cam);
  CheckDemoFrame(img, *cam, layout);
}

TEST(Screenshot, OffscreenDemoFrameShowsBallTextLineAndRing) { RunOffscreen(false); }

// The same shaders, as GLSL ES 3.00 on an ES 3.0 context (falls back to desktop GL where ES is missing, which
// the log line shows).
TEST(Screenshot, OffscreenDemoFrameOnGles3) { RunOffscreen(true); }

TEST(Screenshot, WindowedDemoUnderXvfbShowsTheSameScene) {
  if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb); the windowed driver is not checked";
  test::TempDir dir;
  std::filesystem::path png = dir.path() / "window.png";
  std::string cmd = std::string("xvfb-run -a -s '-screen 0 1280x1024x24' ") + SM_DEMO_EXE +
                    " --frames 8 --size " + std::to_string(W) + "x" + std::to_string(H) + " --screenshot " +
                    png.string() + " > " + (dir.path() / "log.txt").string() + " 2>&1";
  int rc = std::system(cmd.c_str());
  ASSERT_EQ(rc, 0) << cmd;
  Image img;
  ASSERT_TRUE(img.Load(png));
  // The same scene built here (no GL) gives the camera and the layout to check against.
  std::unique_ptr<World> holder;
  DemoLayout layout;
  World* world = MakeDemoWorld(holder, layout);
  ASSERT_TRUE(world);
  world->GetSystem<InputSystem>().SetScreenSize(W, H);
  CheckDemoFrame(img, *Camera::Main(*world), layout);
}

}  // namespace
}  // namespace sm
