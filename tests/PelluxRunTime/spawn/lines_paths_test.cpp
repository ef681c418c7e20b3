// Lines and paths: way-point lines, strings through moving points and their holder, shape lines, path followers and
// path-to-spline conversion.
#include <gtest/gtest.h>

#include "PelluxRunTime/spawn/line_path.h"
#include "PelluxRunTime/spawn/line_path_rider.h"
#include "PelluxRunTime/spawn/path_follower.h"
#include "PelluxRunTime/spawn/path_to_spline.h"
#include "PelluxRunTime/spawn/shape_line.h"
#include "PelluxRunTime/spawn/string_renderer.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/line_renderer.h"
#include "platform/render/material.h"
#include "platform/render/shapes.h"
#include "platform/services/path_component.h"
#include "platform/services/spline.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

constexpr float DT = 0.02f;

void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-3f) { EXPECT_LT(glm::length(a - b), tol) << a.x << "," << a.y << "," << a.z; }

// Shared ground for the line and path tests: a headless world stepped in DT frames and a helper
// that builds an open path on an object of its own.
class Lines : public ::testing::Test {
 protected:
  World world{test::Headless()};
  void Frames(int n) { test::Run(world, n, DT); }
  // Adding 0.5 before the cast rounds to the nearest frame, so an inexact quotient does not cost a
  // frame.
  void Seconds(float s) { Frames(int(s / DT + 0.5f)); }
  PathComponent* Path(std::initializer_list<Vec3> anchors, float autoLength = 0) {
    auto* p = world.CreateObject("Path")->AddComponent<PathComponent>();
    p->SetBezierPath(BezierPath(anchors, false, autoLength));
    return p;
  }
};

// Way points are given in world space, while the path that joins them belongs to another object.
// The test follows one LinePath from too few points to a drawn line, along it, through a cancelled
// move and on to the end, then clears it.
TEST_F(Lines, LinePathDrawsItsWayPointsAndMovesAlongThem) {
  Object* lineObject = world.CreateObject("Line");
  auto* line = lineObject->AddComponent<LineRenderer>();
  // Hidden at first, so the test can tell that UpdatePath is what shows the line.
  lineObject->SetActive(false);
  auto* lp = world.CreateObject("LinePath")->AddComponent<LinePath>();
  lp->lineRenderer = line;
  PathComponent* creator = Path({{0, 0, 0}, {1, 0, 0}});
  // The offset of 5 would show up in every position below if the way points were handed to the
  // path without being converted to its space.
  creator->transform()->SetPosition({0, 5, 0});  // the path lives in its object's space
  lp->creator = creator;

  // One way point: nothing changes, the line stays hidden.
  lp->AddPos({3, 0, 0});
  lp->UpdatePath();
  EXPECT_FALSE(lineObject->activeSelf());
  EXPECT_EQ(line->positionCount(), 0);
  EXPECT_EQ(creator->bezierPath().numAnchors(), 2);

  const Vec3 a{3, 0, 0}, b{3, 0, 4}, c{6, 0, 4};
  lp->AddPos(b);
  lp->AddPos(c);
  lp->UpdatePath();
  EXPECT_TRUE(lineObject->activeSelf());
  ASSERT_EQ(line->positionCount(), 3);
  EXPECT_EQ(line->GetPosition(1), b);
  EXPECT_EQ(creator->bezierPath().numSegments(), 2);
  // The legs are 4 along z and 3 along x, with no rounding at the corner.
  EXPECT_NEAR(lp->path().length(), 7, 1e-3f) << "straight from way point to way point";
  struct At {
    float time;
    Vec3 pos;
  };
  // passedTime is a fraction of the length, not of the point count: the corner b lies at 4 / 7,
  // and 2 / 7 is 2 units up the first leg.
  for (At at : {At{0, a}, At{4.0f / 7, b}, At{1, c}, At{2.0f / 7, {3, 0, 2}}}) {
    lp->passedTime = at.time;
    ExpectNear(lp->currentPos(), at.pos);
  }
  // A quarter of 7 is 1.75, still on the first leg, which runs along +z.
  lp->passedTime = 0.25f;
  ExpectNear(lp->currentDiretion(), {0, 0, 1});

  lp->passedTime = 0;
  lp->MoveAlongPath().SetDuration(0.4f);
  Seconds(0.2f);
  // Half of the 0.4 s has passed; the wide bounds leave room for an ease.
  EXPECT_GT(lp->passedTime, 0.3f);
  EXPECT_LT(lp->passedTime, 0.7f);
  lp->CancelMovement();
  float kept = lp->passedTime;
  Seconds(0.4f);
  EXPECT_EQ(lp->passedTime, kept);
  // Moves again after the cancel, this time with the duration left as it comes; the move must
  // reach the very end within 0.6 s.
  lp->MoveAlongPath();
  Seconds(0.6f);
  EXPECT_FLOAT_EQ(lp->passedTime, 1);
  ExpectNear(lp->currentPos(), c);

  lp->Clear();
  EXPECT_EQ(lp->pointCount(), 0);
  EXPECT_FALSE(lineObject->activeSelf());
}

// A rider needs no calls from outside: once its line is active it builds the path, moves the
// marker, turns it along the way and begins again at the end.
TEST_F(Lines, ARiderBuildsTheLineAndRidesItAgainAndAgain) {
  Object* lineObject = world.CreateObject("Line");
  auto* line = lineObject->AddComponent<LineRenderer>();
  lineObject->SetActive(false);
  Object* o = world.CreateObject("Way");
  // The object stays inactive while its parts are wired up, so nothing on it starts with way
  // points or path still unset.
  o->SetActive(false);
  auto* lp = o->AddComponent<LinePath>();
  lp->lineRenderer = line;
  lp->creator = o->AddComponent<PathComponent>();
  lp->wayPoints = {{0, 0, 0}, {4, 0, 0}};
  Object* marker = world.CreateObject("Marker");
  auto* rider = marker->AddComponent<LinePathRider>();
  rider->linePath = lp;
  rider->duration = 1;
  o->SetActive(true);
  Seconds(0.5f);
  EXPECT_TRUE(lineObject->activeSelf());
  // Half of the 1 s ride along 4 units is x = 2.
  EXPECT_NEAR(marker->transform()->position().x, 2, 0.2f);
  ExpectNear(marker->transform()->rotation() * Vec3(0, 0, 1), {1, 0, 0});
  Seconds(0.75f);
  // After 1.25 s the second round is a quarter done, which puts the marker near x = 1.
  EXPECT_LT(marker->transform()->position().x, 2) << "round again from the start";
}

// Adds helpers for strings, which are drawn through points that may move. The settings are made
// after the component is added, so a test has to run a frame before it looks at the result.
class Strings : public Lines {
 protected:
  Transform* Point(Vec3 at) {
    Transform* t = world.CreateObject("Point")->transform();
    t->SetPosition(at);
    return t;
  }
  StringRenderer* String(int samples, std::vector<Transform*> points) {
    auto* s = world.CreateObject("String")->AddComponent<StringRenderer>();
    s->sampleCount = samples;
    for (Transform* p : points) s->samplePoints.push_back(p);
    return s;
  }
};

TEST_F(Strings, SampleTheirPathEvenlyFromStartToEnd) {
  Transform* a = Point({0, 2, 0});
  Transform* b = Point({10, 2, 0});
  StringRenderer* s = String(6, {a, b});
  Frames(1);
  ASSERT_TRUE(s->lineRenderer);
  EXPECT_EQ(s->lineRenderer->sharedMaterial()->shader, "Sprite") << "\"Sprites/Default\" is our sprite shader";
  EXPECT_FLOAT_EQ(s->lineRenderer->startWidth, 0.2f);
  ASSERT_EQ(s->posArray.size(), 6u);
  ASSERT_EQ(s->lineRenderer->positionCount(), 6);
  // Six samples make five gaps, and 10 / 5 = 2 units lie between neighbours. The renderer must
  // hold the same points as posArray.
  for (int i = 0; i < 6; ++i) {
    ExpectNear(s->posArray[size_t(i)], {2.0f * float(i), 2, 0});
    ExpectNear(s->lineRenderer->GetPosition(i), s->posArray[size_t(i)]);
  }
  // The points move: the string follows, unless it is hidden, which keeps its last shape.
  b->SetPosition({10, 4, 0});
  Frames(1);
  ExpectNear(s->posArray[5], {10, 4, 0});
  // The point moves again while the string is hidden, so the old end must survive a frame and the
  // new one appear only after the string is shown.
  s->HideString();
  b->SetPosition({10, 8, 0});
  Frames(1);
  ExpectNear(s->posArray[5], {10, 4, 0});
  s->ShowString();
  Frames(1);
  ExpectNear(s->posArray[5], {10, 8, 0});
}

TEST_F(Strings, TooFewSamplesAreRaisedToTwo) {
  // A line needs both its ends, and even spacing divides by the number of gaps, which is zero for
  // one sample. The count is raised in the field itself, and the two samples fall on the end
  // points.
  for (int n : {1, 0, -3}) {
    SCOPED_TRACE(n);
    StringRenderer* s = String(n, {Point({0, 0, 0}), Point({0, 0, 4})});
    Frames(1);
    EXPECT_EQ(s->sampleCount, 2);
    ASSERT_EQ(s->posArray.size(), 2u);
    ExpectNear(s->posArray[0], {0, 0, 0});
    ExpectNear(s->posArray[1], {0, 0, 4});
  }
}

TEST_F(Strings, LiveUnderOneHolderAndADestroyedHolderIsReplaced) {
  StringRenderer* first = String(4, {Point({0, 0, 0}), Point({1, 0, 0})});
  StringRenderer* second = String(4, {Point({0, 0, 0}), Point({1, 0, 0})});
  Frames(1);
  StringHolder* holder = StringHolder::Live();
  ASSERT_TRUE(holder);
  EXPECT_EQ(holder->gameObject()->name, "StringHolder");
  EXPECT_EQ(first->transform()->parent(), holder->transform());
  EXPECT_EQ(second->transform()->parent(), holder->transform());

  // The holder goes with its scene (here: destroyed); the next string makes a new one instead of joining it.
  world.Destroy(holder->gameObject());
  StringRenderer* third = String(4, {Point({0, 0, 0}), Point({1, 0, 0})});
  Frames(1);
  StringHolder* again = StringHolder::Live();
  ASSERT_TRUE(again);
  EXPECT_NE(again->gameObject()->name, "");
  EXPECT_EQ(third->transform()->parent(), again->transform());
  EXPECT_FALSE(third->gameObject()->isDestroying());
  // One more frame shows that the new parent lasts and does not go with the old holder.
  Frames(1);
  EXPECT_TRUE(third->transform()->parent());
}

TEST_F(Strings, SetAlphaNeedsTwoAlphaKeys) {
  StringRenderer* s = String(4, {Point({0, 0, 0}), Point({1, 0, 0})});
  Frames(1);
  s->SetAlpha(0.25f);
  ASSERT_EQ(s->lineRenderer->colorGradient.alphaKeys.size(), 2u);
  EXPECT_FLOAT_EQ(s->lineRenderer->colorGradient.alphaKeys[0].alpha, 0.25f);
  EXPECT_FLOAT_EQ(s->lineRenderer->colorGradient.alphaKeys[1].alpha, 0.25f);
  // The string's own gradient is cut to one key and then to none. SetAlpha must then leave the
  // renderer's gradient alone, so 0.25 is still there and not 0.75.
  for (size_t keys : {size_t(1), size_t(0)}) {
    s->colorGradient.alphaKeys.resize(keys);
    s->SetAlpha(0.75f);
    EXPECT_FLOAT_EQ(s->lineRenderer->colorGradient.alphaKeys[0].alpha, 0.25f) << "nothing changed";
  }
  // Runs while the string's gradient has no alpha keys left, so setting a colour must not depend
  // on them.
  s->SetColor({1, 0, 0, 1});
  EXPECT_EQ(s->lineRenderer->colorGradient.Evaluate(0.5f).r, 1);
}

// The shape's ends are held relative to its own object, while A and B are placed in the world.
// With the object at (1, 1, 1), A at (2, 0, 0) becomes (1, -1, -1) and B at (0, 3, 0) becomes (-1,
// 2, -1).
TEST_F(Lines, ShapeLineStretchesBetweenItsPoints) {
  Object* o = world.CreateObject("Shape");
  o->transform()->SetPosition({1, 1, 1});
  auto* line = o->AddComponent<LineShape>();
  auto* sl = o->AddComponent<ShapeLine>();
  Transform* a = world.CreateObject("A")->transform();
  Transform* b = world.CreateObject("B")->transform();
  a->SetPosition({2, 0, 0});
  b->SetPosition({0, 3, 0});
  sl->line = line;
  sl->pointA = a;
  sl->pointB = b;
  Frames(1);
  ExpectNear(line->start, {1, -1, -1});
  ExpectNear(line->end, {-1, 2, -1});
}

// The follower covers 5 units a second, so it reaches the end of the 10-unit path in 2 s. After
// 2.4 s it has gone 12: Loop wraps that to 2, and Reverse turns back to 10 - 2 = 8.
TEST_F(Lines, PathFollowerRunsAtItsSpeedUnderEachEndRule) {
  struct Case {
    EndOfPath rule;
    float seconds;
    Vec3 at;
  };
  for (Case c : {Case{EndOfPath::Stop, 2, {10, 0, 0}}, Case{EndOfPath::Stop, 3, {10, 0, 0}},
                 Case{EndOfPath::Loop, 2.4f, {2, 0, 0}}, Case{EndOfPath::Reverse, 2.4f, {8, 0, 0}}}) {
    SCOPED_TRACE(c.seconds);
    PathComponent* path = Path({{0, 0, 0}, {10, 0, 0}});
    ASSERT_NEAR(path->path().length(), 10, 1e-3f);
    Object* o = world.CreateObject("Follower");
    // Kept inactive until path and end rule are set, so that the run begins with both in place.
    o->SetActive(false);
    auto* f = o->AddComponent<PathFollower>();
    f->pathSource = path;
    f->endOfPath = c.rule;
    o->SetActive(true);
    Seconds(c.seconds);
    // One frame moves the follower 0.1, so this tolerance would catch a single frame too many or
    // too few.
    ExpectNear(o->transform()->position(), c.at, 2e-2f);
    world.Destroy(o);
    world.Destroy(path->gameObject());
    // Lets the destroyed objects go before the next case builds its own.
    Frames(1);
  }
}

// A follower keeps its place in the world, not its distance, when the path under it changes. At x
// = 5, a path that now begins at x = -3 puts it 5 + 3 = 8 along.
TEST_F(Lines, PathFollowerKeepsItsPlaceWhenThePathChanges) {
  PathComponent* path = Path({{0, 0, 0}, {10, 0, 0}});
  Object* o = world.CreateObject("Follower");
  o->SetActive(false);
  auto* f = o->AddComponent<PathFollower>();
  f->pathSource = path;
  f->updateRotation = true;
  o->SetActive(true);
  Seconds(1);
  ExpectNear(o->transform()->position(), {5, 0, 0}, 2e-2f);
  ExpectNear(o->transform()->rotation() * Vec3(0, 0, 1), {1, 0, 0}, 1e-3f);
  // The path now starts 3 further back: the follower is 8 along it.
  path->SetBezierPath(BezierPath({Vec3(-3, 0, 0), Vec3(10, 0, 0)}, false, 0));
  EXPECT_NEAR(f->distanceTravelled, 8, 2e-2f);
  f->Stop();
  // Had the follower still been listening, its place at x = 5 would now measure 5 along this path.
  path->SetBezierPath(BezierPath({Vec3(0, 0, 0), Vec3(10, 0, 0)}, false, 0));
  EXPECT_NEAR(f->distanceTravelled, 8, 2e-2f) << "a stopped follower does not listen";
  f->Reset();
  EXPECT_EQ(f->distanceTravelled, 0);
}

// The spline starts once with more nodes than the path has anchors and once with fewer, so the
// conversion has to both drop and add nodes. It runs when the tool is enabled and again at each
// notice from the path.
TEST_F(Lines, PathToSplineMatchesTheSplineToTheAnchors) {
  struct Case {
    int nodes;
    std::vector<Vec3> anchors;
  };
  const Case cases[] = {{5, {{0, 0, 0}, {4, 0, 2}}}, {2, {{0, 0, 0}, {2, 0, 2}, {4, 0, 0}, {6, 1, 2}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nodes);
    Object* o = world.CreateObject("Road");
    o->SetActive(false);
    auto* path = o->AddComponent<PathComponent>();
    BezierPath bezier(c.anchors, false, 0.3f);
    // An anchor's angle and the global angle add up. The first node gets (90 + 300) mod 360 = 30
    // degrees, the others just 300.
    bezier.SetAnchorNormalAngle(0, 90);
    bezier.SetGlobalNormalsAngle(300);
    path->SetBezierPath(bezier);
    auto* spline = o->AddComponent<Spline>();
    for (int i = 0; i < c.nodes; ++i) spline->nodes.push_back({Vec3(float(i)), Vec3(0, 0, 1), Vec3(0, 1, 0)});
    auto* tool = o->AddComponent<PathToSpline>();
    o->SetActive(true);  // the tool converts when it is enabled
    // The tool was given no path, so it must have found the one on its own object.
    EXPECT_EQ(tool->pathSource.get(), path);
    EXPECT_EQ(path->bezierPath().controlMode(), ControlMode::Mirrored);
    ASSERT_EQ(spline->nodes.size(), c.anchors.size());
    const BezierPath& bp = path->bezierPath();
    for (size_t i = 0; i < c.anchors.size(); ++i) ExpectNear(spline->nodes[i].position, c.anchors[i]);
    // A node's direction is a point in space, not a vector: here the control point that follows
    // the first anchor.
    ExpectNear(spline->nodes[0].direction, bp.GetPoint(1));
    size_t last = c.anchors.size() - 1;
    // Each segment adds three points, so anchor i sits at index 3 * i and the handle leading into
    // it one before. With four anchors that handle is point 8.
    Vec3 in = bp.GetPoint(int(last) * 3 - 1);
    // The last anchor of an open path has no outgoing handle, so the incoming one is mirrored
    // through the anchor.
    ExpectNear(spline->nodes[last].direction, c.anchors[last] + (c.anchors[last] - in));
    ExpectNear(spline->nodes[0].up, PathToSpline::AngToDir(30));  // (90 + 300) mod 360
    ExpectNear(spline->nodes[1].up, PathToSpline::AngToDir(300));
    // A sample position counts curves, so the curve count itself is the far end of the spline.
    ExpectNear(spline->GetSample(float(spline->curveCount())).location, c.anchors.back());

    // An edit of the path reaches the spline through the path's notification.
    path->bezierPath().MovePoint(0, {0, 3, 0});
    // The tool stays enabled and is not called here, so the new position can reach the spline only
    // by way of the path.
    path->TriggerPathUpdate();
    ExpectNear(spline->nodes[0].position, {0, 3, 0});
    world.Destroy(o);
    Frames(1);
  }
}

}  // namespace
}  // namespace sm
