// Path tools: the update notification reaching the tool, and a mesh bent along a spline.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/renderer.h"
#include "platform/services/path_component.h"
#include "platform/services/path_scene_tool.h"
#include "platform/services/spline.h"
#include "platform/services/curve_mesh.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

struct CountingTool : PathSceneTool {
  SM_COMPONENT(CountingTool, PathSceneTool)
  int updates = 0;
  void PathUpdated() override { ++updates; }
};

TEST(PathSceneTool, HearsItsPathWhileEnabled) {
  World world(test::Headless());
  Object* o = world.CreateObject("Path");
  auto* path = o->AddComponent<PathComponent>();
  auto* tool = o->AddComponent<CountingTool>();
  EXPECT_EQ(tool->pathSource.get(), path) << "an unset source is the path on the same object";
  EXPECT_EQ(tool->updates, 1) << "once when enabled";
  path->SetBezierPath(BezierPath({Vec3(0), Vec3(1, 0, 0), Vec3(2, 0, 0)}));
  EXPECT_EQ(tool->updates, 2);
  tool->SetEnabled(false);
  path->TriggerPathUpdate();
  EXPECT_EQ(tool->updates, 2);
  tool->SetEnabled(true);
  path->TriggerPathUpdate();
  EXPECT_EQ(tool->updates, 4);
  world.Destroy(o);
  test::Run(world, 1);
}

class CurveMeshTest : public ::testing::Test {
 protected:
  World world{test::Headless()};
  Object* road = world.CreateObject("Road");
  Spline* spline = road->AddComponent<Spline>();
  MeshRenderer* renderer = road->AddComponent<MeshRenderer>();
  CurveMesh* curve = road->AddComponent<CurveMesh>();

  // A straight spline of `length` along +z.
  void Straight(float length) {
    spline->nodes = {{{0, 0, 0}, {0, 0, length / 3}, {0, 1, 0}}, {{0, 0, length}, {0, 0, length * 4 / 3}, {0, 1, 0}}};
    spline->RefreshCurves();
  }
  // The extent of the bent vertices near distance z along the road.
  Vec3 ExtentNear(float z) const {
    Vec3 e(0);
    for (const Vec3& p : curve->mesh().positions)
      if (std::abs(p.z - z) < 1e-3f) e = glm::max(e, glm::abs(p));
    return e;
  }
};

TEST_F(CurveMeshTest, RepeatsThePieceToFillTheSpline) {
  Straight(4);
  curve->pieceScale = {2, 0.2f, 1};
  test::Run(world, 1);
  EXPECT_EQ(curve->pieceCount(), 4);
  EXPECT_EQ(renderer->meshData(), &curve->mesh());
  float zMin = 1e9f, zMax = -1e9f;
  for (const Vec3& p : curve->mesh().positions) {
    zMin = std::min(zMin, p.z);
    zMax = std::max(zMax, p.z);
  }
  EXPECT_NEAR(zMin, 0, 1e-3f);
  EXPECT_NEAR(zMax, 4, 1e-3f);
  EXPECT_NEAR(ExtentNear(2).x, 1, 1e-3f);
  EXPECT_NEAR(ExtentNear(2).y, 0.1f, 1e-3f);

  // Not a whole number of pieces: stretched to the nearest count; one piece when repeating is off.
  Straight(4.4f);
  test::Run(world, 1);
  EXPECT_EQ(curve->pieceCount(), 4);
  curve->repeat = false;
  test::Run(world, 1);
  EXPECT_EQ(curve->pieceCount(), 1);
}

TEST_F(CurveMeshTest, ScalesAndRollsPerNode) {
  Straight(2);
  curve->pieceScale = {1, 0.2f, 2};
  spline->nodes[1].scale = {3, 1};
  test::Run(world, 1);
  EXPECT_NEAR(ExtentNear(0).x, 0.5f, 1e-3f);
  EXPECT_NEAR(ExtentNear(2).x, 1.5f, 1e-3f) << "the far node's scale widens the far end";
  EXPECT_NEAR(ExtentNear(1).x, 1.0f, 1e-2f) << "blended in between";

  // A quarter roll at both nodes stands the flat piece on its side.
  spline->nodes[1].scale = {1, 1};
  spline->nodes[0].roll = spline->nodes[1].roll = 90;
  test::Run(world, 1);
  EXPECT_NEAR(ExtentNear(1).x, 0.1f, 1e-3f);
  EXPECT_NEAR(ExtentNear(1).y, 0.5f, 1e-3f);
}

TEST_F(CurveMeshTest, FollowsACurve) {
  // A quarter circle of radius 4 from (0,0,0) heading +z to (4,0,4) heading +x.
  spline->SetThroughPoints({{0, 0, 0}, {4 - 4 * std::cos(0.785f), 0, 4 * std::sin(0.785f)}, {4, 0, 4}});
  test::Run(world, 1);
  ASSERT_GT(curve->pieceCount(), 0);
  // Every bent vertex lies within the piece's half-width of the curve.
  for (const Vec3& p : curve->mesh().positions) {
    float best = 1e9f;
    for (int i = 0; i <= 200; ++i) {
      SplineSample s = spline->GetSampleAtDistance(spline->length() * float(i) / 200);
      best = std::min(best, glm::length(p - s.location));
    }
    EXPECT_LT(best, 0.52f);
  }
  // Too few nodes: nothing is built and nothing breaks.
  spline->nodes.resize(1);
  curve->Rebuild();
  EXPECT_GT(curve->pieceCount(), 0) << "the last good mesh stays";
}

}  // namespace
}  // namespace sm
