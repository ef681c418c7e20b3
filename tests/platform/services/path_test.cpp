/*
 * Checks curves from editing to sampling. A BezierPath holds anchors and control points; a
 * VertexPath built from it answers queries by distance or by time, the fraction of the length from
 * 0 to 1. A Spline runs through its nodes and is sampled by curve number or by distance.
 * PathComponent ties a Bezier path to an object and serves it in world space, rebuilding when the
 * object moves or the curve is edited. Expected values come from straight lines and circles that
 * can be worked out by hand.
 */
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/services/bezier_path.h"
#include "platform/services/path_component.h"
#include "platform/services/spline.h"
#include "platform/services/vertex_path.h"

namespace sm {
namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f, const char* what = "") {
  EXPECT_LT(glm::distance(a, b), eps) << what << " (" << a.x << "," << a.y << "," << a.z << ") vs (" << b.x << "," << b.y
                                      << "," << b.z << ")";
}

TEST(BezierPath, ZeroControlLengthRunsStraightThroughTheWayPoints) {
  std::vector<Vec3> pts = {{0, 0, 0}, {3, 0, 0}, {3, 4, 0}};
  BezierPath path(pts, false, 0);
  EXPECT_EQ(path.numSegments(), 2);
  EXPECT_EQ(path.numAnchors(), 3);
  VertexPath v(path);
  EXPECT_NEAR(v.length(), 7, 1e-4f);
  ExpectNear(v.GetPointAtTime(0), pts[0]);
  // Time measures length: the first leg is 3 of 7 units long, so the corner lies at 3/7 ≈ 0.43.
  ExpectNear(v.GetPointAtTime(3.0f / 7), pts[1]);
  ExpectNear(v.GetPointAtTime(1), pts[2]);
  ExpectNear(v.GetPointAtDistance(5), {3, 2, 0});
  // Evaluate divides its range evenly among the segments instead, so with two segments 0.5 is the
  // middle anchor, however long the legs are.
  ExpectNear(path.Evaluate(0.5f), pts[1]);
}

TEST(VertexPath, EndOfPathRules) {
  std::vector<Vec3> pts = {{0, 0, 0}, {10, 0, 0}};
  // Built from a temporary curve that is gone by the next line, so the queries below depend on the
  // VertexPath keeping its own data.
  VertexPath v(BezierPath(pts, false, 0));
  struct Case {
    float d;
    EndOfPath e;
    float x;
  } cases[] = {{12, EndOfPath::Stop, 10},   {-3, EndOfPath::Stop, 0},    {12, EndOfPath::Loop, 2},
               {-3, EndOfPath::Loop, 7},    {12, EndOfPath::Reverse, 8}, {23, EndOfPath::Reverse, 3}};
  // The path is 10 long. Loop wraps, so 12 becomes 2 and −3 becomes 7; Reverse runs back and forth
  // with a period of 20, so 12 becomes 20 − 12 = 8 and 23 becomes 3.
  for (const Case& c : cases) EXPECT_NEAR(v.GetPointAtDistance(c.d, c.e).x, c.x, 1e-4f) << c.d << " rule " << int(c.e);
  ExpectNear(v.GetPointAtTime(1.5f), {10, 0, 0});
}

TEST(VertexPath, CurvedLengthClosestPointAndRotation) {
  // A quarter circle of radius 5 in the x-z plane, from the usual cubic approximation.
  const float k = 0.5522847f * 5;
  BezierPath arc({Vec3(5, 0, 0), Vec3(0, 0, 5)}, false, 0);
  // Set before the moves, because automatic mode ignores them. Points 0 and 3 are the anchors and
  // 1 and 2 the controls between them.
  arc.SetControlMode(ControlMode::Free);
  arc.MovePoint(1, {5, 0, k});
  arc.MovePoint(2, {k, 0, 5});
  VertexPath v(arc);
  EXPECT_NEAR(v.length(), PI * 5 / 2, 0.005f);
  EXPECT_NEAR(arc.Length(), PI * 5 / 2, 0.005f);
  // Halfway along the arc is the 45 degree point, 5/√2 = √12.5 ≈ 3.54 on both axes.
  ExpectNear(v.GetPointAtTime(0.5f), Vec3(std::sqrt(12.5f), 0, std::sqrt(12.5f)), 0.01f);

  float d = v.GetClosestDistanceAlongPath({10, 0, 10});  // straight out from the arc's middle
  EXPECT_NEAR(d, v.length() / 2, 0.01f);
  EXPECT_NEAR(v.GetClosestTimeOnPath({10, 0, 10}), 0.5f, 0.002f);

  Quat r = v.GetRotationAtDistance(0);
  ExpectNear(r * math::FORWARD, {0, 0, 1}, 1e-3f);
  ExpectNear(r * math::UP, {0, 1, 0}, 1e-3f);
  ExpectNear(v.GetDirectionAtTime(1), {-1, 0, 0}, 1e-3f);
  ExpectNear(v.GetNormalAtDistance(v.length()), {0, 1, 0}, 1e-3f, "a flat curve keeps its up");
}

TEST(VertexPath, NormalAnglesTwistTheUpVector) {
  BezierPath p({Vec3(0, 0, 0), Vec3(0, 0, 10)}, false, 0);
  p.SetGlobalNormalsAngle(90);
  VertexPath v(p);
  // The path runs along +z, so a normal angle of 90 is simply a turn of the up vector about
  // FORWARD.
  ExpectNear(v.GetNormalAtDistance(5), math::AngleAxis(90, math::FORWARD) * math::UP, 1e-3f);
  p.SetGlobalNormalsAngle(0);
  // Twists the last anchor alone, so the normal has to change along the path, from plain up at the
  // start to a quarter turn at the end.
  p.SetAnchorNormalAngle(1, 90);
  VertexPath w(p);
  ExpectNear(w.GetNormalAtDistance(10), math::AngleAxis(90, math::FORWARD) * math::UP, 1e-3f);
  ExpectNear(w.GetNormalAtDistance(0), math::UP, 1e-3f);
}

TEST(BezierPath, EvenlySpacedPointsAreOneSpacingApartAlongTheCurve) {
  BezierPath p({Vec3(0, 0, 0), Vec3(4, 2, 0), Vec3(8, 0, 0)});
  auto pts = p.EvenlySpacedPoints(0.5f);
  ASSERT_GT(pts.size(), 10u);
  // Leaves out the last gap: the end point is added wherever the curve stops, so that gap may be
  // shorter than the spacing.
  for (size_t i = 1; i + 1 < pts.size(); ++i) EXPECT_NEAR(glm::distance(pts[i], pts[i - 1]), 0.5f, 0.01f) << i;
  ExpectNear(pts.front(), {0, 0, 0});
  ExpectNear(pts.back(), {8, 0, 0});
  EXPECT_NEAR(float(pts.size() - 2) * 0.5f, p.Length(), 0.5f);
}

TEST(BezierPath, ControlModesKeepTheAnchorsControlsInLine) {
  BezierPath p({Vec3(0, 0, 0), Vec3(5, 0, 0), Vec3(10, 0, 0)});
  p.SetControlMode(ControlMode::Mirrored);
  // The offset from the anchor at (5, 0, 0) is (2, 1, 0); mirrored, it puts the incoming control
  // at (5, 0, 0) − (2, 1, 0) = (3, −1, 0).
  p.MovePoint(4, {7, 1, 0});  // the outgoing control of anchor 1 (point 3)
  ExpectNear(p.GetPoint(2), {3, -1, 0});
  p.SetControlMode(ControlMode::Aligned);
  // Measured before the move. The outgoing control then becomes 3 long, which a mirrored incoming
  // control would copy and an aligned one must not.
  float inLen = glm::distance(p.GetPoint(2), p.GetPoint(3));
  p.MovePoint(4, {5, 3, 0});
  EXPECT_NEAR(glm::distance(p.GetPoint(2), p.GetPoint(3)), inLen, 1e-5f) << "aligned keeps its length";
  ExpectNear(glm::normalize(p.GetPoint(2) - p.GetPoint(3)), {0, -1, 0});

  uint32_t v = p.version();
  p.MovePoint(3, {5, 1, 0});  // moving an anchor carries its controls
  ExpectNear(p.GetPoint(4), {5, 4, 0});
  EXPECT_GT(p.version(), v);
  p.SetControlMode(ControlMode::Automatic);
  p.MovePoint(4, {100, 100, 100});
  ExpectNear(p.GetPoint(3), {5, 1, 0}, 1e-4f, "automatic mode ignores control moves");

  // Closing adds a segment from the last anchor back to the first but no anchor, so both counts
  // are 3.
  p.SetClosed(true);
  EXPECT_EQ(p.numSegments(), 3);
  EXPECT_EQ(p.numAnchors(), 3);
  ExpectNear(p.GetPointsInSegment(2)[3], p.GetAnchor(0));
}

TEST(BezierPath, ValidateRepairsWhatContentWrote) {
  // Content writes the record's fields by name, as the loader does.
  BezierPath p;
  // Writes the vector through the field table, past the editing methods that would keep the point
  // count right. An open path needs 3n + 1 points, so Validate cuts five down to four.
  for (const FieldInfo& f : OpsOf<BezierPath>().fields())
    if (f.name == "points") *static_cast<std::vector<Vec3>*>(f.ptr(&p)) = {Vec3(0), Vec3(1, 0, 0), Vec3(2, 0, 0),
                                                                          Vec3(3, 0, 0), Vec3(4, 0, 0)};
  EXPECT_FALSE(p.Validate()) << "five points are not a whole number of segments";
  EXPECT_EQ(p.numPoints(), 4);
  EXPECT_EQ(p.numAnchors(), 2);
  EXPECT_FLOAT_EQ(p.GetAnchorNormalAngle(1), 0);
  EXPECT_TRUE(p.Validate()) << "nothing left to repair";
}

TEST(Spline, CatmullRomThroughPoints) {
  std::vector<Vec3> pts = {{0, 0, 0}, {2, 1, 0}, {4, 0, 0}, {6, 2, 0}};
  World world(WorldSettings{.inMemorySettings = true});
  auto* s = world.CreateObject("spline")->AddComponent<Spline>();
  s->SetThroughPoints(pts);
  EXPECT_EQ(s->curveCount(), 3);
  for (int i = 0; i < 4; ++i) ExpectNear(s->GetSample(float(i)).location, pts[size_t(i)]);
  // The whole part of the parameter picks the curve and the rest is the position on it: 1.5 is
  // halfway between points 1 and 2.
  ExpectNear(s->GetSample(1.5f).location, CatmullRom(pts[0], pts[1], pts[2], pts[3], 0.5f));
  ExpectNear(s->GetSample(1.25f).location, CatmullRom(pts[0], pts[1], pts[2], pts[3], 0.25f));
  // The middle tangent at a point follows the neighbours' chord.
  ExpectNear(s->GetTangent(1), glm::normalize(pts[2] - pts[0]), 1e-4f);
  EXPECT_NEAR(CatmullRom({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, 0.5f).x, 1.5f, 1e-6f);
}

TEST(Spline, LengthDistanceSamplingAndNodeEdits) {
  World world(WorldSettings{.inMemorySettings = true});
  auto* s = world.CreateObject("spline")->AddComponent<Spline>();
  s->SetThroughPoints({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}});
  EXPECT_NEAR(s->length(), 10, 1e-3f);
  SplineSample m = s->GetSampleAtDistance(7.5f);
  ExpectNear(m.location, {7.5f, 0, 0}, 0.01f);
  ExpectNear(m.tangent, {1, 0, 0});
  ExpectNear(s->GetSampleAtDistance(50).location, {10, 0, 0}, 1e-4f, "clamped to the end");
  EXPECT_NEAR(s->GetSample(1).distance, 5, 0.01f);

  // Written straight into the node, so RefreshCurves has to follow before the samples show it.
  // Halfway between +y and +x the up vector is (0.5, 0.5, 0), scaled to length 1.
  s->nodes[2].up = {1, 0, 0};
  s->RefreshCurves();
  ExpectNear(s->GetSample(1.5f).up, glm::normalize(Vec3(0.5f, 0.5f, 0)));
  EXPECT_TRUE(s->RemoveNode(0));
  EXPECT_FALSE(s->RemoveNode(0)) << "a spline keeps two nodes";
  // The nodes left are at x = 5 and 10. The refused second removal must not have shortened the
  // spline further.
  EXPECT_NEAR(s->length(), 5, 1e-3f);
}

TEST(PathComponent, WorldSpaceLazyRebuildAndUpdateListeners) {
  World world(WorldSettings{.inMemorySettings = true});
  Object* o = world.CreateObject("path");
  auto* pc = o->AddComponent<PathComponent>();
  o->transform()->SetPosition({0, 10, 0});
  int calls = 0;
  int token = pc->AddPathUpdatedListener([&] { ++calls; });
  pc->SetBezierPath(BezierPath({Vec3(0), Vec3(4, 0, 0)}, false, 0));
  EXPECT_EQ(calls, 1);
  ExpectNear(pc->path().GetPointAtTime(1), {4, 10, 0}, 1e-4f, "evaluated in world space");
  o->transform()->SetPosition({0, 0, 0});
  ExpectNear(pc->path().GetPointAtTime(1), {4, 0, 0}, 1e-4f, "follows its object");
  // Edits the curve in place through the returned reference; the next call to path() has to notice
  // this without being told.
  pc->bezierPath().MovePoint(3, {8, 0, 0});
  EXPECT_NEAR(pc->path().length(), 8, 1e-4f);
  pc->RemovePathUpdatedListener(token);
  pc->TriggerPathUpdate();
  // Still 1, which shows two things: the removed listener missed the trigger, and neither moving
  // the object nor editing the curve in place had called it before.
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace sm
