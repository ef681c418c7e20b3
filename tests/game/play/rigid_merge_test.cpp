// Rigid merging balls: who swallows whom, the growth and its bounce, sizes at the top, the launcher, and a swallowed
// ball that takes no further part.
#include <gtest/gtest.h>

#include "game/play/merging_ball.h"
#include "tests/game/play/rigid_fixture.h"

namespace sm {
namespace {

using test::ExpectColor;

const std::vector<Color> FIVE = {{0.3f, 0.7f, 1}, {0.4f, 0.7f, 0.4f}, {1, 0.8f, 0.2f}, {1, 0.4f, 0.3f},
                                 {0.9f, 0.3f, 0.5f}};

class RigidMerge : public test::RigidPlay {
 protected:
  MergingBall* Ball(Vec3 at, int size = 1, const char* name = "Ball", const char* tag = "Player") {
    Object* o = BallObject(at, name, tag);
    auto* b = o->AddComponent<MergingBall>();
    b->rgBody = o->GetComponent<Rigidbody>();
    b->mainRenderer = o->transform()->GetChild(0)->gameObject()->GetComponent<MeshRenderer>();
    b->colors = FIVE;
    b->ballSize = size;
    return b;
  }
  static Transform* Mesh(MergingBall* b) { return b->mainRenderer->transform(); }
  // Swallowed, whether still sliding in or already destroyed after its slide.
  static bool Swallowed(const Ref<MergingBall>& b) { return !b || b->consumed(); }
  static Color Shown(MergingBall* b) { return b->mainRenderer->material()->color(); }
};

TEST_F(RigidMerge, TheArrivingBallVanishesIntoTheRestingOneWhichGrows) {
  // On a floor under gravity: the swallowed ball must not drop while it slides in.
  Object* floor = world.CreateObject("Floor");
  floor->AddComponent<PlaneCollider>();
  MergingBall* rest = Ball({0, 0.5f, 0}, 1, "Rest");
  MergingBall* fast = Ball({3, 0.5f, 0}, 1, "Fast");
  Frames(1);
  ExpectColor(Shown(rest), FIVE[0]);
  fast->AddForce({-10, 0, 0});
  Ref<MergingBall> gone = fast;
  bool merged = false;
  for (int i = 0; i < 30 && !merged; ++i) {
    Frames(1);
    merged = fast->consumed();
  }
  ASSERT_TRUE(merged);
  EXPECT_FALSE(rest->consumed());
  EXPECT_EQ(rest->ballSize, 2);
  EXPECT_EQ(fast->ballSize, 2) << "the swallowed ball takes the new colour too";
  EXPECT_NEAR(rest->transform()->localScale().x, 1.3f, 1e-5f);
  // The mesh is scaled back by 1/1.3 and bounces up to its own size (elastic: it overshoots at first).
  EXPECT_NE(Mesh(rest)->localScale().x, 1.0f);
  EXPECT_TRUE(rest->merging());
  EXPECT_FALSE(fast->gameObject()->GetComponent<Collider>()->enabled());
  EXPECT_FALSE(fast->rgBody->enabled());
  EXPECT_EQ(fast->transform()->parent(), rest->transform());
  float lowest = 1e9f;
  for (int i = 0; i < 10; ++i) {
    Frames(1);
    if (gone) lowest = std::min(lowest, gone->transform()->position().y - rest->transform()->position().y);
  }
  EXPECT_GT(lowest, -0.05f) << "a swallowed ball does not fall while it slides in";
  Seconds(0.2f);
  EXPECT_FALSE(gone) << "destroyed after its 0.2 s slide";
  ExpectColor(Shown(rest), FIVE[1]);
  Seconds(0.2f);
  EXPECT_FALSE(rest->merging());
  EXPECT_NEAR(Mesh(rest)->localScale().x, 1, 1e-3f) << "the bounce ends at the mesh's own size";
}

TEST_F(RigidMerge, WhichContactsMerge) {
  struct Case {
    const char* what;
    int sizeA, sizeB;
    const char* tagB;
    float speedB;
    bool growing;  // A is in its growth bounce when B arrives
    bool merges;
  };
  const Case cases[] = {
      {"equal sizes", 1, 1, "Player", 8, false, true},
      {"different sizes bounce", 1, 2, "Player", 8, false, false},
      {"untagged never merges", 1, 1, "Untagged", 8, false, false},
      {"within 0.4 s of a growth", 2, 2, "Player", 8, true, false},
  };
  NoGravity();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MergingBall* a = Ball({0, 0, 0}, c.sizeA, "A");
    MergingBall* b = Ball({3, 0, 0}, c.sizeB, "B", c.tagB);
    Ref<MergingBall> rb = b;
    Frames(1);
    if (c.growing) {
      a->ballSize = 1;
      a->GrowUp();
    }
    b->AddForce({-c.speedB, 0, 0});
    Frames(30);
    EXPECT_EQ(Swallowed(rb), c.merges);
    EXPECT_EQ(a->ballSize, c.merges ? c.sizeA + 1 : c.sizeA);
    if (!c.merges) {
      EXPECT_TRUE(b->gameObject()->GetComponent<Collider>()->enabled()) << "both stay in play";
      EXPECT_TRUE(b->rgBody->enabled());
    }
    world.Destroy(a->gameObject());
    if (rb) world.Destroy(rb->gameObject());
    Frames(1);
  }
}

TEST_F(RigidMerge, EqualSpeedsNeverMergeAndTheFasterIsSwallowed) {
  NoGravity();
  MergingBall* a = Ball({0, 0, 0});
  MergingBall* b = Ball({2, 0, 0});
  Ref<MergingBall> rb = b;
  Frames(1);
  EXPECT_FALSE(MergingBall::CanMerge(a, b));
  EXPECT_FALSE(MergingBall::CanMerge(b, a));
  // Head on, B faster: B is swallowed by A.
  a->AddForce({2, 0, 0});
  b->AddForce({-6, 0, 0});
  Frames(15);
  EXPECT_TRUE(Swallowed(rb));
  EXPECT_FALSE(a->consumed());
  EXPECT_EQ(a->ballSize, 2);
}

TEST_F(RigidMerge, AtTheLargestSizeTheSurvivorStillGrows) {
  NoGravity();
  MergingBall* a = Ball({0, 0, 0}, 5);
  Ref<MergingBall> b = Ball({3, 0, 0}, 5);
  Frames(1);
  b->AddForce({-8, 0, 0});
  Frames(15);
  ASSERT_TRUE(Swallowed(b));
  EXPECT_EQ(a->ballSize, 5);
  EXPECT_NEAR(a->transform()->localScale().x, 1.3f, 1e-5f);
  Seconds(0.2f);
  ExpectColor(Shown(a), FIVE[4]);
}

TEST_F(RigidMerge, ASwallowedBallTakesNoFurtherPart) {
  NoGravity();
  // B runs into A (its size) and C (the size B becomes) in the same step.
  MergingBall* a = Ball({0, 0, 0}, 1, "A");
  MergingBall* c = Ball({0, 1.02f, 0}, 2, "C");
  Ref<MergingBall> b = Ball({3, 0.51f, 0}, 1, "B");
  Frames(1);
  b->AddForce({-10, 0, 0});
  Frames(20);
  EXPECT_TRUE(Swallowed(b));
  EXPECT_EQ(a->ballSize, 2);
  EXPECT_EQ(c->ballSize, 2) << "C did not grow from a ball already swallowed";
  EXPECT_FALSE(c->consumed());
  EXPECT_NEAR(c->transform()->localScale().x, 1, 1e-5f);

  // Whatever touches it afterwards: a swallowed ball neither swallows nor is swallowed.
  MergingBall* d = Ball({5, 5, 5}, 1, "D");
  MergingBall* e = Ball({-5, 5, 5}, 2, "E");
  Frames(1);
  d->AddForce({1, 0, 0});
  d->ConsumedBy(a);
  EXPECT_FALSE(MergingBall::CanMerge(d, e));
  EXPECT_FALSE(MergingBall::CanMerge(e, d));
}

TEST_F(RigidMerge, ColoursOutOfRangeAndAZeroGrowthAreSafe) {
  NoGravity();
  MergingBall* none = Ball({0, 0, 0}, 1, "NoColours");
  none->colors.clear();
  MergingBall* big = Ball({5, 0, 0}, 7, "AboveTheColours");
  Object* flatObject = BallObject({10, 0, 0}, "ZeroGrowth");
  auto* flat = flatObject->AddComponent<MergingBall>();  // Awake runs here with the value content would set below
  flat->scaleDelta = 0;
  flat->Awake();
  Frames(1);
  EXPECT_FALSE(none->color());
  EXPECT_FALSE(big->color());
  EXPECT_FALSE(none->mainRenderer->hasOwnMaterial()) << "no colour, no recolouring";
  none->GrowUp();
  big->GrowUp();
  Frames(1);
  EXPECT_EQ(none->ballSize, 1);
  EXPECT_EQ(big->ballSize, 5);
  EXPECT_FLOAT_EQ(flat->scaleDelta, MergingBall::DEFAULT_SCALE_DELTA);
  flat->GrowUp();
  EXPECT_NEAR(flatObject->transform()->localScale().x, 1.3f, 1e-5f);
}

TEST_F(RigidMerge, TheLauncherFiresOneBallPerReleaseAtItsForce) {
  NoGravity();
  Object* tray = world.CreateObject("Tray");
  MergingBall* tpl = Ball({0, 1, -5}, 1, "Template");
  tpl->transform()->SetParent(tray->transform());
  tpl->gameObject()->SetActive(false);
  Object* target = world.CreateObject("Target");
  target->transform()->SetPosition({0, 4, -1});
  auto* launcher = world.CreateObject("Launcher")->AddComponent<MergeBallLauncher>();
  launcher->templateObject = tpl->gameObject();
  launcher->target = target->transform();
  launcher->force = 10;
  Frames(1);
  EXPECT_EQ(tray->transform()->childCount(), 1);
  Press();
  Frames(3);
  EXPECT_EQ(tray->transform()->childCount(), 1) << "holding fires nothing";
  Release();
  Frames(1);
  ASSERT_EQ(tray->transform()->childCount(), 2);
  Object* shot = tray->transform()->GetChild(1)->gameObject();
  EXPECT_TRUE(shot->activeSelf());
  Vec3 v = shot->GetComponent<Rigidbody>()->velocity();
  EXPECT_NEAR(v.x, 0, 1e-4f);
  EXPECT_NEAR(v.y, 6, 1e-3f);
  EXPECT_NEAR(v.z, 8, 1e-3f);
  Frames(3);
  EXPECT_EQ(tray->transform()->childCount(), 2);

  // The template standing on its target: a ball that does not move, never a velocity of NaN.
  target->transform()->SetPosition(tpl->transform()->position());
  EXPECT_EQ(launcher->direction(), Vec3(0));
  MergingBall* still = launcher->Fire();
  ASSERT_TRUE(still);
  Frames(2);
  EXPECT_EQ(still->rgBody->velocity(), Vec3(0));
}

}  // namespace
}  // namespace sm
