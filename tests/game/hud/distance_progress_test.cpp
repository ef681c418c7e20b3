// Distance progress: the trackers' progress, the best-ever tracker, the bar's end marker, the sliding markers.
#include "game/hud/distance_progress.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/hud/distance_progress_bar.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/ui/shape_image.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

using namespace TarvelGUI;

// Places plain points in an empty world and uses them as start, end and tracked objects for the
// progress components. A tracker turns the distance left to the end into a share from 0 to 1, and
// a manager passes that share on to a bar and a sliding indicator. Some tests call the update
// methods directly, others run frames so that the components start and update themselves. The
// references must be set before the first frame, because the components use them from then on.
struct Track : ::testing::Test {
  World world{test::Headless()};
  Transform* Point(Vec3 p) {
    Transform* t = world.CreateObject("Point")->transform();
    t->SetPosition(p);
    return t;
  }
};

// Progress is one minus the straight distance to the end over the whole length, not a projection
// onto the track. At (10, 0, 30) the ball is level with the end on x but 30 away from it, so 1 -
// 30/10 = -2 is clamped to 0.
TEST_F(Track, ProgressIsTheShareOfTheWayDoneClampedToZeroAndOne) {
  auto* dp = world.CreateObject("Tracker")->AddComponent<DistanceProgress>();
  dp->startPos = Point({0, 0, 0});
  dp->endPos = Point({10, 0, 0});
  Transform* ball = Point({0, 0, 0});
  dp->trackObj = ball;
  // Measures the length from start to end, which UpdateProgress then divides by, so it has to come
  // first.
  dp->UpdateDistance();
  struct Case {
    Vec3 at;
    float progress;
  } cases[] = {{{2.5f, 0, 0}, 0.25f}, {{10, 0, 0}, 1}, {{-5, 0, 0}, 0}, {{10, 0, 30}, 0}};
  for (const Case& c : cases) {
    ball->SetPosition(c.at);
    dp->UpdateProgress();
    EXPECT_FLOAT_EQ(dp->progress, c.progress) << c.at.x << "," << c.at.z;
  }
  EXPECT_FLOAT_EQ(dp->distanceToEnd, std::sqrt(900.0f));
}

// With start and end on the same point the length is 0, and dividing by it would give NaN or
// infinity.
TEST_F(Track, AStartThatIsTheEndReadsZeroNotNaN) {
  auto* dp = world.CreateObject("Tracker")->AddComponent<DistanceProgress>();
  auto* ne = world.CreateObject("Best")->AddComponent<NearEndProgress>();
  Transform* both = Point({3, 3, 3});
  dp->startPos = dp->endPos = ne->startPos = ne->endPos = both;
  dp->trackObj = Point({3, 3, 3});
  ne->trackObjList = {Point({4, 3, 3}), Point({3, 3, 3})};
  test::Run(world, 3, 0.02f);  // start, then physics steps
  EXPECT_FLOAT_EQ(dp->distance, 0);
  EXPECT_FALSE(std::isnan(dp->progress));
  EXPECT_FLOAT_EQ(dp->progress, 0);
  EXPECT_FLOAT_EQ(ne->progress, 0);
  // The formula by itself with a zero length, once with some distance left and once with none.
  EXPECT_FLOAT_EQ(DistanceProgressOf(1, 0), 0);
  EXPECT_FLOAT_EQ(DistanceProgressOf(0, 0), 0);
}

// The leader at 7 of 10 sets 0.7. Once it is back at the start the best object present is at 0.3,
// yet the record stays.
TEST_F(Track, TheBestProgressIsKeptWhenTheLeaderFallsBack) {
  auto* ne = world.CreateObject("Best")->AddComponent<NearEndProgress>();
  ne->startPos = Point({0, 0, 0});
  ne->endPos = Point({0, 0, 10});
  Transform* slow = Point({0, 0, 3});
  Transform* fast = Point({0, 0, 7});
  ne->trackObjList = {fast, slow};
  test::Run(world, 2, 0.02f);
  EXPECT_NEAR(ne->progress, 0.7f, 1e-5f);
  // The slow object comes last in the list, so the distance is its 10 - 3 = 7, although the
  // progress comes from the fast one.
  EXPECT_NEAR(ne->distanceToEnd, 7, 1e-5f) << "the last object of the list";
  fast->SetPosition({0, 0, 0});
  test::Run(world, 2, 0.02f);
  EXPECT_NEAR(ne->progress, 0.7f, 1e-5f);
}

TEST_F(Track, TheBarShowsItsEndMarkerOnlyWhenFullAndTheManagerFeedsEveryDisplay) {
  Object* barObject = world.CreateObject("Bar");
  auto* img = barObject->AddComponent<ShapeImage>();
  auto* bar = barObject->AddComponent<DistanceProgressBar>();
  Object* marker = world.CreateObject("RightNode");
  bar->fillBar = img;
  bar->rightNode = marker;
  // The marker is active when created; the bar's start switches it off because the bar isn't full.
  test::Run(world, 1);
  EXPECT_FALSE(marker->activeSelf()) << "checked when the bar starts";
  bar->SetProgress(0.99f);
  EXPECT_FALSE(marker->activeSelf());
  EXPECT_FLOAT_EQ(img->fillAmount, 0.99f);
  bar->SetProgress(1);
  EXPECT_TRUE(marker->activeSelf());

  auto* ind = world.CreateObject("Indicator")->AddComponent<DistanceIndicator>();
  ind->xMin = Point({-100, 0, 0});
  ind->xMax = Point({300, 0, 0});
  ind->indicator = Point({0, 50, 7});
  auto* dp = world.CreateObject("Tracker")->AddComponent<DistanceProgress>();
  dp->startPos = Point({0, 0, 0});
  dp->endPos = Point({10, 0, 0});
  dp->trackObj = Point({5, 0, 0});
  auto* manager = world.CreateObject("Manager")->AddComponent<DistanceProgressManager>();
  manager->progressBar = bar;
  manager->progressIndicator = ind;
  manager->distanceProgress = dp;
  // The tracker is halfway, so the bar gets 0.5 and the indicator goes to -100 + 0.5 * 400 = 100
  // on x, keeping its own y and z. The marker shown at full goes off again.
  test::Run(world, 3, 0.02f);
  EXPECT_FLOAT_EQ(bar->fill, 0.5f);
  EXPECT_FALSE(marker->activeSelf());
  EXPECT_EQ(ind->indicator->position(), Vec3(100, 50, 7));

  // Values outside 0 to 1 stop at the ends of the slide.
  for (auto [value, x] : {std::pair{1.5f, 300.0f}, {0.0f, -100.0f}, {-1.0f, -100.0f}}) {
    ind->SetProgress(value);
    EXPECT_EQ(ind->indicator->position(), Vec3(x, 50, 7)) << value;
  }
  // The ends are read at each change and not remembered, so moving xMax shifts the full position.
  // Setting the field alone moves nothing until OnProgressChange runs.
  ind->xMax->SetPosition({500, 0, 0});
  ind->progress = 1;
  ind->OnProgressChange();
  EXPECT_FLOAT_EQ(ind->indicator->position().x, 500);
}

}  // namespace
}  // namespace sm
