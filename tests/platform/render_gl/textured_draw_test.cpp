// What the GL backend draws with textures: the base map with its scale and offset, a shine band between its edges,
// emission on a black surface, and alpha on a mesh drawn transparent. Off screen, in this process.
#include <gtest/gtest.h>

#include "platform/app/headless_driver.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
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

}  // namespace
}  // namespace sm
