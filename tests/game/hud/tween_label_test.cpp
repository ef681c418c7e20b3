// Floating tween labels and their pool: the fixed-look time line, the setters' defaulting rules, reuse and capacity.
#include "game/hud/tween_label.h"

#include <gtest/gtest.h>

#include "game/hud/label_pool.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/text.h"
#include "platform/services/object_pool.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

// Shows floating labels through a pool and checks position, scale and alpha at chosen times, then
// tests the label's setters on their own. LabelPool's static calls take a clone from the
// ObjectPool, the TweenLabel on it plays its entry, hold and exit, and the clone goes back to rest
// in the pool. Since clones are reused, whatever one run leaves behind must not show in the next.
// The scene has to run one step before the first Show so that the pool has started.
constexpr float DT = 0.01f;

struct LabelScene {
  World world{test::Headless()};
  ObjectPool* objects = nullptr;
  LabelPool* labels = nullptr;
  Object* tmpl = nullptr;

  explicit LabelScene(int capacity = 0) {
    tmpl = world.CreateObject("LabelTemplate");
    // A template scale other than 1 shows whether labels grow to the template's own size; the
    // poses below expect 2 while held.
    tmpl->transform()->SetLocalScale(Vec3(2));
    auto* text = tmpl->AddComponent<Text>();
    text->text = "template";
    tmpl->AddComponent<TweenLabel>()->textMesh = text;
    Object* poolObject = world.CreateObject("Labels");
    objects = poolObject->AddComponent<ObjectPool>();
    objects->prefab = tmpl;
    objects->capacity = capacity;
    labels = poolObject->AddComponent<LabelPool>();
    labels->pool = objects;
    Seconds(DT);  // the pool starts (and parks its template)
  }
  void Seconds(float s) { test::Run(world, int(s / DT + 0.5f), DT); }
  /// The one handed-out or resting clone.
  [[nodiscard]] TweenLabel* Clone() const {
    // Clones sit under the pool's object, so the first child with a TweenLabel is the one in use
    // or at rest; null means none has been made yet.
    for (Transform* c : labels->transform()->children())
      if (auto* l = c->gameObject()->GetComponent<TweenLabel>()) return l;
    return nullptr;
  }
};

void ExpectPose(const TweenLabel& l, Vec3 pos, float scale, float alpha, float tol) {
  EXPECT_NEAR(l.transform()->position().x, pos.x, tol);
  EXPECT_NEAR(l.transform()->position().y, pos.y, tol);
  EXPECT_NEAR(l.transform()->position().z, pos.z, tol);
  EXPECT_NEAR(l.transform()->localScale().x, scale, tol);
  EXPECT_NEAR(l.textMesh->color.a, alpha, tol);
}

/// The fixed look from Show(p): in from one unit below, hold, up two units, back in the pool at 1.1 s.
void ExpectFixedLook(LabelScene& s, Vec3 p) {
  TweenLabel* l = s.Clone();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->text(), "hello");
  // Read before any step, so the start pose must be applied by Show itself and not by the first
  // frame.
  ExpectPose(*l, p - Vec3(0, 1, 0), 0, 0, 1e-5f);
  s.Seconds(0.1f);
  // Halfway through the entry, scale is 1 of 2 and alpha 0.5. One 0.01 s step is worth about 0.05
  // in height and alpha and 0.1 in scale, which the tolerance of 0.15 covers.
  ExpectPose(*l, p - Vec3(0, 0.5f, 0), 1, 0.5f, 0.15f);  // one frame behind: the end-of-frame wait
  s.Seconds(0.15f);  // 0.25 s
  ExpectPose(*l, p, 2, 1, 1e-4f);
  s.Seconds(0.5f);  // 0.75 s: still held
  ExpectPose(*l, p, 2, 1, 1e-4f);
  s.Seconds(0.3f);  // 1.05 s: leaving, not yet returned
  EXPECT_TRUE(l->gameObject()->activeSelf());
  EXPECT_GT(l->transform()->position().y, p.y + 1.5f);
  s.Seconds(0.1f);  // 1.15 s
  ExpectPose(*l, p + Vec3(0, 2, 0), 0, 0, 1e-4f);
  EXPECT_FALSE(l->gameObject()->activeSelf());
  // The clone is at rest and not destroyed. After the second use the count is still 1, so the same
  // clone served both times.
  EXPECT_EQ(s.objects->restingCount(), 1);
  EXPECT_EQ(s.objects->spawnedCount(), 0);
}

// The second position differs from the first, so an origin left over from the first run would put
// the label in the wrong place.
TEST(LabelPoolTest, ShowPlaysTheFixedLookAndASecondUsePlaysExactlyLikeTheFirst) {
  LabelScene s;
  EXPECT_FALSE(s.tmpl->activeSelf()) << "the pool parks its template when it starts";
  LabelPool::Show({1, 2, 3}, "hello");
  ExpectFixedLook(s, {1, 2, 3});
  // The same clone again: it ended switched off and with an origin saved at (1, 2, 3).
  LabelPool::Show({-4, 0, 1}, "hello");
  ExpectFixedLook(s, {-4, 0, 1});
}

// One clone is allowed and the first message holds it, so the second Show has to leave its text
// and position alone.
TEST(LabelPoolTest, ShowAtCapacityShowsNothingAndLeavesTheShownLabelAlone) {
  LabelScene s(1);
  LabelPool::Show({0, 0, 0}, "first");
  LabelPool::Show({5, 5, 5}, "second");  // the pool has no clone to give
  EXPECT_EQ(LabelPool::GetLabel(), nullptr);
  EXPECT_EQ(s.objects->spawnedCount(), 1);
  // 0.5 s falls in the hold, between the entry and the exit, where the label is at full size and
  // alpha.
  s.Seconds(0.5f);
  ASSERT_NE(s.Clone(), nullptr);
  EXPECT_EQ(s.Clone()->text(), "first");
  ExpectPose(*s.Clone(), {0, 0, 0}, 2, 1, 1e-4f);
}

TEST(LabelPoolTest, WithoutAPoolTheStaticCallsDoNothing) {
  World world{test::Headless()};
  EXPECT_EQ(LabelPool::GetLabel(), nullptr);
  LabelPool::Show({0, 0, 0}, "x");
  LabelPool::Despawn(world.CreateObject("stray"), 0);
}

// Each setter needs a duration to play over, so it fills one in when the time is 0 or below: 0.3 s
// for the entry, 0.6 s for the exit. A time of 0.5 that is already set stays.
TEST(TweenLabelTest, EnterAndExitSettersDefaultOnlyUnsetTimes) {
  World world{test::Headless()};
  struct Case {
    const char* what;
    void (*set)(TweenLabel&);
    bool enter;
  } cases[] = {
      {"SetEnterAlpha", [](TweenLabel& l) { l.SetEnterAlpha(0); }, true},
      {"SetEnterScale", [](TweenLabel& l) { l.SetEnterScale(); }, true},
      {"SetEnterOffset", [](TweenLabel& l) { l.SetEnterOffset({0, -1, 0}); }, true},
      {"SetExitAlpha", [](TweenLabel& l) { l.SetExitAlpha(0); }, false},
      {"SetExitScale", [](TweenLabel& l) { l.SetExitScale(); }, false},
      {"SetExitOffset", [](TweenLabel& l) { l.SetExitOffset({0, 1, 0}); }, false},
  };
  for (const Case& c : cases) {
    for (float before : {0.0f, -1.0f, 0.5f}) {
      SCOPED_TRACE(std::string(c.what) + " from " + std::to_string(before));
      Object* o = world.CreateObject("Label");
      // Kept inactive so that the label doesn't start playing while its times are being checked.
      o->SetActive(false);
      auto* l = o->AddComponent<TweenLabel>();
      l->textMesh = o->AddComponent<Text>();
      (c.enter ? l->enterTime : l->exitTime) = before;
      c.set(*l);
      const float expected = before > 0 ? before : (c.enter ? 0.3f : 0.6f);
      EXPECT_FLOAT_EQ(c.enter ? l->enterTime : l->exitTime, expected);
      EXPECT_FLOAT_EQ(c.enter ? l->exitTime : l->enterTime, 0) << "the other phase is left alone";
    }
  }
  Object* o = world.CreateObject("Label");
  auto* l = o->AddComponent<TweenLabel>();
  l->SetEnterAlpha(0);
  // The setter above raised the time to 0.3, and this puts it back to 0 with no default applied.
  l->SetEnterTime(0);
  EXPECT_FLOAT_EQ(l->enterTime, 0) << "the plain time setters store what they are given";
}

// Each offset moves the label from where it is now, so two calls take y from 1 to -1. The origin
// is saved only by the first call; otherwise the second would save the already shifted place.
TEST(TweenLabelTest, TheFirstEnterSetterSavesTheOriginAndSetPositionReplacesIt) {
  World world{test::Headless()};
  Object* o = world.CreateObject("Label");
  o->SetActive(false);
  auto* l = o->AddComponent<TweenLabel>();
  o->transform()->SetPosition({1, 1, 1});
  l->SetEnterOffset({0, -1, 0});
  l->SetEnterOffset({0, -1, 0});
  EXPECT_EQ(o->transform()->position(), Vec3(1, -1, 1)) << "moved twice";
  EXPECT_EQ(l->orgPosition(), Vec3(1, 1, 1)) << "the origin of the first call kept";
  l->SetPosition({7, 0, 0});
  EXPECT_EQ(l->orgPosition(), Vec3(7, 0, 0));
  l->SetScale(Vec3(3));
  EXPECT_EQ(l->orgLocalScale(), Vec3(3));
}

TEST(TweenLabelTest, ALabelWithNoFlagsWaitsItsTimesAndOneThatDestroysItselfIsGone) {
  World world{test::Headless()};
  Object* o = world.CreateObject("Label");
  o->SetActive(false);
  auto* l = o->AddComponent<TweenLabel>();
  // The times add up to 0.2 + 0.3 + 0.2 = 0.7 s, so the label is still there at 0.6 s and gone at
  // 0.8 s. They are set before the object is switched on, which starts the run.
  l->SetEnterTime(0.2f);
  l->SetShowTime(0.3f);
  l->SetExitTime(0.2f);
  l->SetDestroyOnComplete(true);
  // The Ref reads as null once the object is destroyed, while the plain pointers o and l must not
  // be used after that.
  Ref<Object> ref(o);
  o->SetActive(true);
  test::Run(world, 60, DT);  // 0.6 s
  EXPECT_TRUE(ref.get());
  EXPECT_TRUE(l->enabled());
  test::Run(world, 20, DT);  // 0.8 s
  EXPECT_FALSE(ref.get());
}

}  // namespace
}  // namespace sm
