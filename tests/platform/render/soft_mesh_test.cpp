#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/render_scene.h"
#include "platform/render/skin_binding.h"
#include "platform/render/soft_mesh_renderer.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

std::vector<Vec3> SpherePoints(int n, float radius) {
  std::vector<Vec3> pts;
  const float golden = PI * (3 - std::sqrt(5.0f));
  for (int i = 0; i < n; ++i) {
    float y = 1 - 2 * (float(i) + 0.5f) / float(n), r = std::sqrt(1 - y * y);
    pts.push_back(Vec3(std::cos(golden * float(i)) * r, y, std::sin(golden * float(i)) * r) * radius);
  }
  return pts;
}

void Extent(const Mesh& m, Vec3 centre, Vec3& lo, Vec3& hi) {
  lo = Vec3(1e9f);
  hi = Vec3(-1e9f);
  for (const Vec3& p : m.positions) {
    lo = glm::min(lo, p - centre);
    hi = glm::max(hi, p - centre);
  }
}

TEST(SoftMesh, SkinFollowsTheParticlesAsTheBodySquashesAndMoves) {
  World world(test::Headless());
  auto* skin = world.CreateObject("Ball")->AddComponent<SoftMeshRenderer>();
  EXPECT_FALSE(skin->hasSurface());
  std::vector<Vec3> rest = SpherePoints(128, 0.5f);
  skin->SetRestShape(rest);

  // Squashed to half height and moved: the skin is squashed and moved with it.
  const Vec3 centre(2, 0.25f, 3);
  std::vector<Vec3> squashed;
  for (Vec3 p : rest) squashed.push_back(centre + Vec3(p.x * 1.2f, p.y * 0.5f, p.z * 1.2f));
  skin->SetSurface(squashed, centre);
  ASSERT_TRUE(skin->hasSurface());
  Vec3 lo, hi;
  Extent(skin->surface(), centre, lo, hi);
  EXPECT_NEAR(hi.y, 0.25f, 0.03f);
  EXPECT_NEAR(lo.y, -0.25f, 0.03f);
  EXPECT_NEAR(hi.x, 0.6f, 0.04f);
  EXPECT_NEAR(lo.z, -0.6f, 0.04f);
  EXPECT_NEAR(skin->centre().x, 2, 1e-6f);

  // Normals point away from the centre and are unit length (no seam at the sphere's repeated vertices).
  const Mesh& m = skin->surface();
  for (size_t i = 0; i < m.positions.size(); ++i) {
    EXPECT_NEAR(glm::length(m.normals[i]), 1, 1e-3f);
    EXPECT_GT(glm::dot(m.normals[i], m.positions[i] - centre), 0) << i;
  }

  // `inflate` pushes the skin out over the particles' own radius.
  skin->inflate = 0.1f;
  std::vector<Vec3> round;
  for (Vec3 p : rest) round.push_back(centre + p);
  skin->SetSurface(round, centre);
  EXPECT_NEAR(skin->meanRadius(), 0.6f, 0.02f);

  // Another particle count rebinds instead of reading past the end.
  std::vector<Vec3> fewer = SpherePoints(32, 0.5f);
  for (Vec3& p : fewer) p += centre;
  skin->SetSurface(fewer, centre);
  EXPECT_NEAR(skin->meanRadius(), 0.6f, 0.03f);
  EXPECT_EQ(RenderScene::Of(world).renderers().size(), 1u);
}

TEST(SoftMesh, RenderersOfOneLookShareOneBindingAndDrawAlike) {
  World world(test::Headless());
  const std::vector<Vec3> rest = SpherePoints(64, 0.5f);
  SoftMeshRenderer* skins[3];
  for (SoftMeshRenderer*& s : skins) {
    s = world.CreateObject("Ball")->AddComponent<SoftMeshRenderer>();
    s->segments = 16;
    s->rings = 10;
    s->SetRestShape(rest);
  }
  EXPECT_EQ(world.GetSystem<SkinBindings>().size(), 1u);
  // Another resolution is another look.
  auto* fine = world.CreateObject("Fine")->AddComponent<SoftMeshRenderer>();
  fine->SetRestShape(rest);
  EXPECT_EQ(world.GetSystem<SkinBindings>().size(), 2u);

  // Each moves its own copy of the mesh.
  const Vec3 a(0, 1, 0), b(5, 1, 0);
  std::vector<Vec3> atA, atB;
  for (Vec3 p : rest) {
    atA.push_back(a + p);
    atB.push_back(b + Vec3(p.x, p.y * 0.5f, p.z));
  }
  skins[0]->SetSurface(atA, a);
  skins[1]->SetSurface(atB, b);
  skins[2]->SetSurface(atA, a);
  EXPECT_EQ(skins[0]->surface().positions, skins[2]->surface().positions);
  Vec3 lo, hi;
  Extent(skins[1]->surface(), b, lo, hi);
  EXPECT_NEAR(hi.y, 0.25f, 0.03f) << "squashed, while the others are not";
  Extent(skins[0]->surface(), a, lo, hi);
  EXPECT_NEAR(hi.y, 0.5f, 0.03f);
}

}  // namespace
}  // namespace sm
