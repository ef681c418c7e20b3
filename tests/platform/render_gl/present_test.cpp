// What reaches the window is the frame that ReadPixels (and so every screenshot) returns: the same pixels whether
// the frame is shown by the present draw (desktop GL) or by blits (ES), multisampled or not. Off screen, in this
// process, on the demo scene (its ball edges, text and ring are where a wrong average of the samples would show).
#include <gtest/gtest.h>

#include <cstdlib>
#include <epoxy/gl.h>

#include "apps/demo/demo_scene.h"
#include "platform/app/gl_window.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/lighting.h"
#include "platform/render/render_scene.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

constexpr int W = 270, H = 480;

struct Case {
  const char* name;
  bool gles;
  int samples;
};

class Present : public ::testing::TestWithParam<Case> {};

TEST_P(Present, WindowShowsExactlyTheFrameReadPixelsReturns) {
  const Case& c = GetParam();
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  WorldSettings ws = test::Headless({{"Demo", [](World& w, std::string&) {
                                        BuildDemoScene(w);
                                        return true;
                                      }}});
  World world(std::move(ws));
  ASSERT_TRUE(world.LoadSceneNow(0));
  // The scene's look, when it has one, decides the sample count over the renderer's settings.
  if (RenderSettings* look = RenderScene::Of(world).activeSettings()) look->msaaSamples = c.samples;
  GlWindow window;
  GlWindowSettings gs;
  gs.width = W;
  gs.height = H;
  gs.visible = false;
  gs.vsync = false;
  gs.preferGles = c.gles;
  std::string error;
  if (!window.Open(gs, error)) GTEST_SKIP() << "no GL context off screen on this machine: " << error;
  int w = 0, h = 0;
  window.DrawableSize(w, h);
  GlRenderer& renderer = world.GetSystem<GlRenderer>();
  GlRendererSettings rs;
  rs.contentDir = std::filesystem::path(SM_SOURCE_DIR) / "content";
  rs.dialect = window.dialect();
  rs.msaaSamples = c.samples;
  ASSERT_TRUE(renderer.Init(rs, error)) << error;
  renderer.SetTargetSize(w, h);
  world.GetSystem<InputSystem>().SetScreenSize(w, h);
  for (int i = 0; i < 3; ++i) world.Step(1.0f / 60.0f);

  std::vector<uint8_t> frame;
  int fw = 0, fh = 0;
  ASSERT_TRUE(renderer.ReadPixels(frame, fw, fh));
  ASSERT_EQ(fw, w);
  ASSERT_EQ(fh, h);
  std::vector<uint8_t> shown(size_t(w) * size_t(h) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, shown.data());
  renderer.Shutdown();

  // The window's rows run bottom to top; its alpha is whatever its visual keeps, so colours are compared.
  int differing = 0, worst = 0;
  size_t colours = 0;
  uint32_t first = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* a = &frame[(size_t(y) * size_t(w) + size_t(x)) * 4];
      const uint8_t* b = &shown[(size_t(h - 1 - y) * size_t(w) + size_t(x)) * 4];
      int d = std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
      differing += d > 0;
      worst = std::max(worst, d);
      uint32_t rgb = uint32_t(a[0]) << 16 | uint32_t(a[1]) << 8 | a[2];
      if (x == 0 && y == 0) first = rgb;
      colours += rgb != first;
    }
  EXPECT_EQ(differing, 0) << "pixels differ from the read frame (largest channel difference " << worst << ")";
  // A blank or cleared frame would match trivially: the demo fills most of the screen with more than one colour.
  EXPECT_GT(colours, size_t(w) * size_t(h) / 2);
}

INSTANTIATE_TEST_SUITE_P(Paths, Present,
                         ::testing::Values(Case{"DesktopMultisampled", false, 4}, Case{"DesktopSingleSample", false, 0},
                                           Case{"EsMultisampled", true, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sm
