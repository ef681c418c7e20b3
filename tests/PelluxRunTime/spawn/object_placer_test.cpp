/*
 * Checks how ObjectPlacer lays its children out along a path in steps, rows and columns, and how
 * it moves its own transform along that path. The fixture's path is a straight line of 10 units on
 * x, so a distance along it equals the x coordinate and expected positions can be worked out by
 * hand. Layout runs through OnValidate, UpdateChildren or Start in the first step. SetDistance and
 * SetRatio each bring the other value up to date as well.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "PelluxRunTime/spawn/object_placer.h"
#include "platform/core/object.h"
#include "platform/services/path_component.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

// The tolerance bounds the length of the whole difference, not each axis. A NaN in the position
// fails too, so a division by zero in the layout cannot slip through.
void ExpectVec(Vec3 got, Vec3 want, float tol, const std::string& what) {
  EXPECT_NEAR(glm::length(got - want), 0, tol) << what << ": got (" << got.x << ", " << got.y << ", " << got.z
                                               << "), want (" << want.x << ", " << want.y << ", " << want.z << ")";
}

struct PlacerTest : ::testing::Test {
  World world{test::Headless()};
  PathComponent* line = world.CreateObject("line")->AddComponent<PathComponent>();
  PlacerTest() { line->SetBezierPath(BezierPath({Vec3(0), Vec3(10, 0, 0)}, false, 0)); }
};

TEST(ObjectPlacerCount, RoundsHalvesToEvenAndKeepsAtLeastOne) {
  World world{test::Headless()};
  auto* p = world.CreateObject("p")->AddComponent<ObjectPlacer>();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Row {
    Vec3 in, out;
  };
  // 2.5 goes down to 2 and 3.5 up to 4, while 0.5 rounds to 0 and is then raised to 1, as are zero
  // and negative values. NaN also becomes 1, and huge values are capped at one million.
  const Row rows[] = {{{2.5f, 0, 3.5f}, {2, 1, 4}}, {{-3, 1.49f, 0.5f}, {1, 1, 1}}, {{nan, 1e30f, 7}, {1, 1e6f, 7}}};
  for (const Row& r : rows) {
    p->count = r.in;
    p->ValidateCountToInt();
    EXPECT_EQ(p->count, r.out) << r.in.x << ", " << r.in.y << ", " << r.in.z;
  }
}

TEST_F(PlacerTest, ChildrenFillStepsThenRowsThenStackOnTheLastColumn) {
  Object* placerObject = world.CreateObject("placer");
  auto* p = placerObject->AddComponent<ObjectPlacer>();
  p->pathSource = line;
  // x counts columns, y rows and z steps along the path, and gap uses the same order. Child 4 is
  // at step 4 % 3 = 1 of row 4 / 3 = 1, so at (2, 0.5, 0). The column gap of 5 would show if child
  // 6 opened a second column.
  p->count = {1, 2, 3};
  p->gap = {5, 0.5f, 2};
  for (int i = 0; i < 7; ++i) world.CreateObject("child", placerObject->transform());
  p->OnValidate();
  auto at = [&](int i) { return placerObject->transform()->GetChild(i)->position(); };
  for (int i = 0; i < 6; ++i)
    ExpectVec(at(i), {2.0f * float(i % 3), 0.5f * float(i / 3), 0}, 1e-4f, "child " + std::to_string(i));
  ExpectVec(at(6), at(0), 1e-5f, "child 6 is back at step 0 of row 0: the single column takes the overflow");
  ExpectVec(placerObject->transform()->GetChild(1)->forward(), {1, 0, 0}, 1e-4f, "children face along the path");
}

TEST_F(PlacerTest, ACountLoadedAsZeroIsMadeWholeBeforeTheLayoutRuns) {
  Object* tmpl = world.CreateTemplate("placer");
  auto* t = tmpl->AddComponent<ObjectPlacer>();
  t->pathSource = line;
  t->count = {1, 0, 3};
  t->gap = {1, 1, 3};
  for (int i = 0; i < 2; ++i) world.CreateObject("child", tmpl->transform());
  // The copy wakes inside Instantiate, so its count is already whole when Start uses it in the
  // first step.
  auto* p = world.Instantiate(*t);
  EXPECT_EQ(p->count, Vec3(1, 1, 3)) << "validated when it wakes";
  world.Step(0.01f);  // Start lays the children out
  ExpectVec(p->transform()->GetChild(1)->position(), {3, 0, 0}, 1e-4f, "second child one step along");
  p->count = {0, 0, 3};  // set from code, skipping validation
  p->UpdateChildren();
  ExpectVec(p->transform()->GetChild(1)->position(), {3, 0, 0}, 1e-4f, "still laid out, no division by zero");
}

TEST_F(PlacerTest, DistanceAndRatioClampToThePathsEnds) {
  auto* p = world.CreateObject("placer")->AddComponent<ObjectPlacer>();
  p->pathSource = line;
  p->SetDistance(25);
  EXPECT_FLOAT_EQ(p->distance, 10);
  ExpectVec(p->transform()->position(), {10, 0, 0}, 1e-4f, "SetDistance beyond the length");
  EXPECT_NEAR(p->ratio, 1, 1e-5f);
  p->SetRatio(0.25f);
  ExpectVec(p->transform()->position(), {2.5f, 0, 0}, 1e-4f, "SetRatio(0.25)");
  EXPECT_NEAR(p->distance, 2.5f, 1e-4f);
  // Clamped, not wrapped: wrapping 1.5 to 0.5 would put the placer at x = 5.
  p->SetRatio(1.5f);
  ExpectVec(p->transform()->position(), {10, 0, 0}, 1e-4f, "SetRatio(1.5)");
  p->transform()->SetPosition({4, 3, 0});
  p->SnapToPath();
  ExpectVec(p->transform()->position(), {4, 0, 0}, 1e-4f, "snapped to the closest point");
}

}  // namespace
}  // namespace sm
