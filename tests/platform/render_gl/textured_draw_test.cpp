// What the GL backend draws with textures: the base map with its scale and offset, a shine band between its edges,
// emission on a black surface, and alpha on a mesh drawn transparent. Off screen, in this process.
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <random>

#include "platform/app/gl_window.h"
#include "platform/app/headless_driver.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/gl/gl_textures.h"
#include "platform/render/lighting.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/render/shine.h"
#include "platform/render/texture.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

constexpr int W = 400, H = 400;

struct Drawn {
  std::vector<uint8_t> px;
  const Camera* cam = nullptr;
  /// The colour where `world` lands on screen.
  [[nodiscard]] Color At(Vec3 world) const {
    Vec3 s = cam->WorldToScreenPoint(world);
    int x = std::clamp(int(s.x), 0, W - 1), y = std::clamp(H - 1 - int(s.y), 0, H - 1);
    const uint8_t* p = &px[(size_t(y) * W + size_t(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
  }
};

::testing::AssertionResult Close(Color c, Color ref, float tol = 0.12f) {
  if (std::abs(c.r - ref.r) < tol && std::abs(c.g - ref.g) < tol && std::abs(c.b - ref.b) < tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << c.r << ", " << c.g << ", " << c.b << ") is not (" << ref.r << ", "
                                       << ref.g << ", " << ref.b << ")";
}

MeshRenderer* Quad(World& w, const char* name, Vec3 at, std::shared_ptr<Material> m, bool transparent = false) {
  Object* o = w.CreateObject(name);
  o->transform()->SetPosition(at);
  o->transform()->SetLocalScale(Vec3(2, 2, 1));
  auto* r = o->AddComponent<MeshRenderer>();
  r->mesh = MeshKind::Quad;
  r->transparent = transparent;
  r->castShadows = false;
  r->SetSharedMaterial(std::move(m));
  return r;
}

std::shared_ptr<Material> Unlit(const char* name, Color c) {
  auto m = std::make_shared<Material>(name, "Unlit");
  m->SetColor(BASE_COLOR, c);
  return m;
}

TEST(TexturedDraw, BaseMapsShineBandsEmissionAndAlphaShowOnScreen) {
  World world(test::Headless());
  Object* camObj = world.CreateObject("Main Camera");
  camObj->tag = "MainCamera";
  camObj->transform()->SetPosition({0, 0, -8});
  auto* cam = camObj->AddComponent<Camera>();
  world.CreateObject("light")->AddComponent<Light>();

  // 2 x 2 texels: red, green over blue, white (rows from the top).
  TextureData tex;
  tex.width = tex.height = 2;
  tex.rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  TextureLibrary::Of(world).Add("test/quad.png", tex);
  int map = Material::PropertyToID(BASE_MAP);

  auto plain = Unlit("Plain", Color::White());
  plain->SetTexture(map, "test/quad.png");
  Quad(world, "plain", {-1.5f, 1.5f, 0}, plain);
  auto shifted = Unlit("Shifted", Color::White());
  shifted->SetTexture(map, "test/quad.png");
  shifted->SetTextureOffset(map, {0.5f, 0});
  Quad(world, "shifted", {1.5f, 1.5f, 0}, shifted);

  // A black card with a shine band across its middle third, drawn over it.
  Quad(world, "card", {-1.5f, -1.5f, 0}, Unlit("Card", Color::Black()));
  auto shine = std::make_shared<Material>("Shine", SHINE_SHADER);
  shine->SetColor(SHINE_MAIN_COLOR, Color::White());
  shine->SetFloat(SHINE_EDGE_1, 0.35f);
  shine->SetFloat(SHINE_EDGE_2, 0.65f);
  Quad(world, "band", {-1.5f, -1.5f, -0.01f}, shine);

  // Emission on a black lit quad, and a red quad drawn transparent at alpha 0 over it... beside it.
  auto glow = std::make_shared<Material>("Glow", "Lit");
  glow->SetColor(BASE_COLOR, Color::Black());
  glow->SetColor(EMISSION_COLOR, Color(0, 1, 0, 1));
  glow->SetFloat(SMOOTHNESS, 0);
  glow->SetFloat(RIM, 0);
  Quad(world, "glow", {1.5f, -1.5f, 0}, glow);
  Quad(world, "ghost", {1.5f, -1.5f, -0.5f}, Unlit("Ghost", Color(1, 0, 0, 0)), true);

  DriverSettings s;
  s.headless = true;
  s.offscreenGl = true;
  s.width = W;
  s.height = H;
  s.frames = 2;
  s.contentDir = std::filesystem::path(SM_SOURCE_DIR) / "content";
  HeadlessDriver driver(s);
  if (driver.Run(world) != 0) {
    if (driver.error().find("no OpenGL") != std::string::npos || driver.error().find("SDL video") != std::string::npos)
      GTEST_SKIP() << "no GL context off screen on this machine: " << driver.error();
    FAIL() << driver.error();
  }
  ASSERT_EQ(driver.lastFrameWidth(), W);
  Drawn d{driver.lastFrame(), cam};

  // uv (0.25, 0.75) is the top-left texel; the quad spans ±1 around its centre.
  EXPECT_TRUE(Close(d.At({-2, 2, 0}), {1, 0, 0})) << "top left red";
  EXPECT_TRUE(Close(d.At({-1, 2, 0}), {0, 1, 0})) << "top right green";
  EXPECT_TRUE(Close(d.At({-2, 1, 0}), {0, 0, 1})) << "bottom left blue";
  EXPECT_TRUE(Close(d.At({1, 2, 0}), {0, 1, 0})) << "offset by half: the left half shows the right column";
  EXPECT_TRUE(Close(d.At({2, 1, 0}), {0, 0, 1})) << "and the right half wraps round to the left one";

  EXPECT_TRUE(Close(d.At({-1.5f, -1.5f, 0}), {1, 1, 1}, 0.25f)) << "the band's middle is lit";
  EXPECT_TRUE(Close(d.At({-2.3f, -1.5f, 0}), {0, 0, 0})) << "outside the edges the card stays black";
  EXPECT_TRUE(Close(d.At({-0.7f, -1.5f, 0}), {0, 0, 0}));

  Color g = d.At({1.5f, -1.5f, 0});
  EXPECT_GT(g.g, 0.8f) << "emission shows on a black surface";
  EXPECT_LT(g.r, 0.3f) << "and the fully transparent red quad in front of it shows nothing";
}

// Every level of a texture's mip chain down to 1 x 1 is there and is its level above halved (a missing or wrong
// level samples black or garbage wherever the texture is drawn small), both for the power-of-two images whose levels
// are made here and for the others, left to the driver.
TEST(TexturedDraw, MipChainsAreCompleteAndEachLevelHalvesTheOneAbove) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  GlWindow window;
  GlWindowSettings gs;
  gs.width = gs.height = 16;
  gs.visible = false;
  std::string error;
  if (!window.Open(gs, error)) GTEST_SKIP() << "no GL context off screen on this machine: " << error;
  if (window.dialect() != gl::GlslDialect::Desktop330) GTEST_SKIP() << "levels are read back with desktop GL only";
  World world(test::Headless());
  TextureLibrary& library = TextureLibrary::Of(world);
  gl::TextureCache cache;
  cache.Init();
  std::mt19937 rng(7);
  for (auto [w, h] : {std::pair{32, 4}, std::pair{1, 8}, std::pair{6, 6}}) {
    SCOPED_TRACE(testing::Message() << w << " x " << h);
    TextureData image;
    image.width = w;
    image.height = h;
    image.rgba.resize(size_t(w) * size_t(h) * 4);
    for (uint8_t& b : image.rgba) b = uint8_t(rng());
    std::string name = "test/mip" + std::to_string(w) + "x" + std::to_string(h) + ".png";
    library.Add(name, image);
    GLuint id = cache.Get(library, name);
    ASSERT_NE(id, cache.white());
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<uint8_t> above, level;
    int aw = 0, ah = 0, levels = 0;
    for (int l = 0;; ++l) {
      GLint lw = 0, lh = 0;
      glGetTexLevelParameteriv(GL_TEXTURE_2D, l, GL_TEXTURE_WIDTH, &lw);
      glGetTexLevelParameteriv(GL_TEXTURE_2D, l, GL_TEXTURE_HEIGHT, &lh);
      if (lw == 0) break;
      ++levels;
      level.resize(size_t(lw) * size_t(lh) * 4);
      glGetTexImage(GL_TEXTURE_2D, l, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
      if (l > 0) {
        ASSERT_EQ(lw, std::max(aw / 2, 1));
        ASSERT_EQ(lh, std::max(ah / 2, 1));
        int worst = 0;
        for (int y = 0; y < lh; ++y)
          for (int x = 0; x < lw; ++x)
            for (int k = 0; k < 4; ++k) {
              // The exact mean of the texels above that this one covers (a 2 x 2 block, or 2 x 1 on a side of 1).
              int x0 = std::min(2 * x, aw - 1), x1 = std::min(2 * x + 1, aw - 1);
              int y0 = std::min(2 * y, ah - 1), y1 = std::min(2 * y + 1, ah - 1);
              auto at = [&](int xx, int yy) { return above[(size_t(yy) * size_t(aw) + size_t(xx)) * 4 + size_t(k)]; };
              float mean = (at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1)) / 4.0f;
              int got = level[(size_t(y) * size_t(lw) + size_t(x)) * 4 + size_t(k)];
              worst = std::max(worst, int(std::abs(float(got) - mean) + 0.5f));
            }
        // Pairwise rounding is at most one step from the mean; the driver's filter for odd sides blends further.
        if ((w & (w - 1)) == 0 && (h & (h - 1)) == 0) {
          EXPECT_LE(worst, 1) << "level " << l;
        }
      }
      above.swap(level);
      aw = lw;
      ah = lh;
    }
    int expected = 1;
    for (int side = std::max(w, h); side > 1; side /= 2) ++expected;
    EXPECT_EQ(levels, expected);
    EXPECT_EQ(aw, 1);
    EXPECT_EQ(ah, 1);
  }
  cache.Release();
}

}  // namespace
}  // namespace sm
