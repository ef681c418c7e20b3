/*
 * Measures an object's movement from a stored sample point and checks a flag that fails its first
 * try only. LastPos compares the position with the sample point each frame and moves that point
 * only once the distance passes a threshold: 0.005 is too little, 0.011 is enough. Slow movement
 * therefore adds up instead of being lost.
 */
#include <gtest/gtest.h>

#include "PelluxRunTime/input/last_pos.h"
#include "PelluxRunTime/input/try_true.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

struct LastPosTest : ::testing::Test {
  World world{test::Headless()};
  Object* o = world.CreateObject("ball");
  LastPos* lp = o->AddComponent<LastPos>();
  void MoveX(float dx) { o->transform()->SetPosition(o->transform()->position() + Vec3(dx, 0, 0)); }
  void Frame() { world.Step(0.02f); }
};

TEST_F(LastPosTest, SlowMotionAccumulatesUntilThePointPassesTheThreshold) {
  o->transform()->SetPosition({1, 0, 0});
  Frame();  // starts: the sample point is taken
  EXPECT_EQ(lp->pos, Vec3(1, 0, 0));
  EXPECT_FALSE(lp->isMoving());
  MoveX(0.005f);
  Frame();
  EXPECT_TRUE(lp->isMoving());
  EXPECT_NEAR(lp->delta(), 0.005f, 1e-6f);
  Frame();
  EXPECT_TRUE(lp->isMoving()) << "standing still, but the sample point has not moved";
  EXPECT_NEAR(lp->delta(), 0.005f, 1e-6f);
  // The object is now at 1.011, measured from the sample point still at 1, so the delta is 0.011
  // rather than this frame's 0.006.
  MoveX(0.006f);
  Frame();
  EXPECT_NEAR(lp->delta(), 0.011f, 1e-6f) << "the frame that passes the threshold reports the whole way";
  EXPECT_NEAR(lp->pos.x, 1.011f, 1e-6f);
  Frame();
  EXPECT_FALSE(lp->isMoving());
  EXPECT_NEAR(lp->nonZeroDirection.x, 0.011f, 1e-6f) << "the last heading is kept";
}

TEST_F(LastPosTest, ATeleportReadsAsOneJump) {
  Frame();
  MoveX(3);
  Frame();
  EXPECT_NEAR(lp->delta(), 3, 1e-6f);
  EXPECT_EQ(lp->direction, Vec3(3, 0, 0));
  Frame();
  EXPECT_EQ(lp->direction, Vec3(0));
  EXPECT_EQ(lp->nonZeroDirection, Vec3(3, 0, 0));
}

// UpdateCurrentData measures the offset at once without moving the sample point. Reset then brings
// that point to the object and clears the movement, but keeps the last non-zero direction.
TEST_F(LastPosTest, ResetAndUpdateCurrentData) {
  Frame();
  MoveX(0.004f);
  lp->UpdateCurrentData();
  EXPECT_NEAR(lp->direction.x, 0.004f, 1e-6f);
  EXPECT_EQ(lp->pos, Vec3(0)) << "the sample point stays";
  lp->Reset();
  EXPECT_FALSE(lp->isMoving());
  EXPECT_EQ(lp->delta(), 0);
  EXPECT_NEAR(lp->pos.x, 0.004f, 1e-6f);
  EXPECT_NEAR(lp->nonZeroDirection.x, 0.004f, 1e-6f);
}

TEST(TryTrue, FalseOnceThenTrueForGood) {
  TryTrue fresh;
  EXPECT_FALSE(fresh.Try());
  EXPECT_TRUE(fresh.Try());
  EXPECT_TRUE(fresh.Try());
  EXPECT_TRUE(bool(fresh));
  TryTrue armed = true;
  EXPECT_TRUE(armed.Try());
  TryTrue copy = TryTrue(false);
  // Copied before the other one is tried, so a state shared between copies would show up here as
  // true.
  TryTrue original = copy;
  (void)copy.Try();
  EXPECT_FALSE(bool(original)) << "a copy is tried on its own";
  fresh = false;
  EXPECT_FALSE(fresh.Try()) << "assigning false unarms it";
}

}  // namespace
}  // namespace sm
