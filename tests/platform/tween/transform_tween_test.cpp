// Move, rotate and scale tweens and paths.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/log.h"
#include "platform/tween/tween_path.h"
#include "tests/platform/tween/tween_fixture.h"

namespace sm::test {
namespace {

class TransformTween : public TweenWorld {
 protected:
  Transform* tf = Obj("mover")->transform();
};

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(TransformTween, MovesReadTheirStartWhenTheyBeginAfterTheDelay) {
  TweenDescr d = engine().Move(tf, Vec3(10, 0, 0), 1.0f).SetDelay(0.25f);
  tf->SetPosition(Vec3(2, 0, 0));  // moved before the tween begins
  Frames(2 + 4);
  ExpectNear(tf->position(), Vec3(6, 0, 0));
  EXPECT_EQ(d.from(), Vec3(2, 0, 0));
}

TEST_F(TransformTween, LocalMovesWorkInTheParentsSpace) {
  Transform* parent = Obj("parent")->transform();
  parent->SetPosition(Vec3(100, 0, 0));
  tf->SetParent(parent, false);
  engine().Move(tf, Vec3(0, 4, 0), 0.5f, true);
  Frames(4);
  EXPECT_EQ(tf->localPosition(), Vec3(0, 4, 0));
  ExpectNear(tf->position(), Vec3(100, 4, 0));
}

TEST_F(TransformTween, SingleCoordinateMovesComposeWithEachOther) {
  engine().MoveAxis(tf, 0, 4, 1.0f);
  engine().MoveAxis(tf, 2, -8, 1.0f);
  Frames(4);
  ExpectNear(tf->position(), Vec3(2, 0, -4));
  Frames(4);
  ExpectNear(tf->position(), Vec3(4, 0, -8));
}

TEST_F(TransformTween, RotationToEulerAnglesTakesTheShortWayRound) {
  tf->SetEulerAngles(Vec3(0, 350, 0));
  TweenDescr d = engine().Rotate(tf, Vec3(0, 10, 0), 1.0f);
  Frames(4);
  ExpectNear(d.to(), Vec3(0, 370, 0));  // 20 degrees forward, not 340 back
  EXPECT_NEAR(math::Angle(tf->rotation(), math::Euler(Vec3(0, 0, 0))), 0.0f, 1e-2f);
  Frames(4);
  EXPECT_NEAR(math::Angle(tf->rotation(), math::Euler(Vec3(0, 10, 0))), 0.0f, 1e-2f);
}

TEST_F(TransformTween, OneEulerAngleTurnsAndTheOthersHold) {
  tf->SetEulerAngles(Vec3(0, 30, 0));
  engine().RotateAxis(tf, 2, 90, 0.5f);
  Frames(4);
  EXPECT_NEAR(math::Angle(tf->rotation(), math::Euler(Vec3(0, 30, 90))), 0.0f, 1e-2f);
}

TEST_F(TransformTween, RotateAroundWorldAndLocalAxesAndKeepTurningOnRepeat) {
  Transform* other = Obj("other")->transform();
  tf->SetEulerAngles(Vec3(0, 0, 90));      // local +y now points along world -x
  other->SetEulerAngles(Vec3(0, 0, 90));
  engine().RotateAround(tf, math::UP, 90, 0.5f, false);
  engine().RotateAround(other, math::UP, 90, 0.5f, true);
  Frames(4);
  EXPECT_NEAR(math::Angle(tf->rotation(), math::AngleAxis(90, math::UP) * math::Euler(Vec3(0, 0, 90))), 0, 1e-2f);
  EXPECT_NEAR(math::Angle(other->rotation(), math::Euler(Vec3(0, 0, 90)) * math::AngleAxis(90, math::UP)), 0, 1e-2f);

  // Repeats add up: three passes of 30 degrees make 90, however the frames fall on the pass ends.
  Transform* spinner = Obj("spinner")->transform();
  engine().RotateAround(spinner, math::UP, 30, 0.3f, true).SetRepeat(3);
  Frames(10);
  EXPECT_NEAR(math::Angle(spinner->rotation(), math::AngleAxis(90, math::UP)), 0, 1e-2f);
}

TEST_F(TransformTween, ScaleWholeAndOneComponent) {
  engine().Scale(tf, Vec3(3), 0.25f);
  Frames(2);
  EXPECT_EQ(tf->localScale(), Vec3(3));
  engine().ScaleAxis(tf, 1, 1, 0.25f);
  Frames(2);
  EXPECT_EQ(tf->localScale(), Vec3(3, 1, 3));
}

TEST_F(TransformTween, BezierPathsRunAtConstantSpeedFromTheFirstToTheLastPoint) {
  // Control points on a straight line, bunched toward the start: the curve is the segment, walked evenly.
  std::vector<Vec3> cp{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {8, 0, 0}};
  TweenBezier path(cp);
  EXPECT_NEAR(path.length(), 8.0f, 1e-3f);
  EXPECT_NEAR(path.Point(0.5f).x, 4.0f, 0.05f);
  engine().MovePath(tf, path, 1.0f);
  Frames(8);
  ExpectNear(tf->position(), Vec3(8, 0, 0));

  // p0, c, c, p1 bulges toward c.
  std::vector<Vec3> bulge{{0, 0, 0}, {5, 0, 5}, {5, 0, 5}, {10, 0, 0}};
  TweenBezier b(bulge);
  EXPECT_GT(b.Point(0.5f).z, 2.0f);
  ExpectNear(b.Point(1.0f), Vec3(10, 0, 0));
  // Five points make one whole segment; the fifth is dropped with a log line.
  LogCapture log;
  std::vector<Vec3> extra{{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}, {9, 9, 9}};
  ExpectNear(TweenBezier(extra).Point(1.0f), Vec3(0, 3, 0));
  EXPECT_EQ(log.Count("only the first 4 make whole segments"), 1);
}

TEST_F(TransformTween, SplinesPassThroughEveryPoint) {
  std::vector<Vec3> pts{{0, 0, 0}, {2, 2, 0}, {4, 0, 0}, {6, 2, 0}};
  TweenSpline s(pts);
  ExpectNear(s.Point(0), pts[0]);
  ExpectNear(s.Point(1), pts[3]);
  // Somewhere along the way the curve goes through each inner point.
  for (size_t i = 1; i + 1 < pts.size(); ++i) {
    float best = 1e9f;
    for (int k = 0; k <= 2000; ++k) best = std::min(best, math::Magnitude(s.Point(k / 2000.0f) - pts[i]));
    EXPECT_LT(best, 0.02f) << "point " << i;
  }
  engine().MovePath(tf, s, 0.5f, true);
  Frames(4);
  ExpectNear(tf->localPosition(), pts[3]);
}

TEST_F(TransformTween, AnEmptyPathStartsNothing) {
  LogCapture log;
  std::vector<Vec3> none;
  EXPECT_FALSE(engine().MovePath(tf, TweenBezier(none), 1.0f).IsActive());
  EXPECT_EQ(log.Count("tween: a move along a path with no points was not started"), 1);
}

}  // namespace
}  // namespace sm::test
