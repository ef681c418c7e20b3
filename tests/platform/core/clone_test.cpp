/*
 * Checks that World::Instantiate copies an object tree with its fields and redirects references
 * inside the tree to the copies, leaving outside ones alone. The first test clones an inert
 * template through one of its components and also checks placement and the timing of Awake; the
 * second clones a live object under a parent. The types here list in Reflect the fields the copy
 * is expected to carry.
 */
#include <gtest/gtest.h>

#include "tests/support/headless.h"

namespace sm {
namespace {

struct Probe : Component {
  SM_COMPONENT(Probe, Component)
  float radius = 0.5f;
  static void Reflect(TypeBuilder<Probe>& t) { t.Field<&Probe::radius>("radius"); }
};

struct Range {
  float low = 0, high = 1;
  static void Reflect(RecordBuilder<Range>& r) { r.Field<&Range::low>("low").Field<&Range::high>("high"); }
};

struct Holder : Component {
  SM_COMPONENT(Holder, Component)
  Ref<Probe> probe;                 // on the holder's own child
  Ref<Object> outside;              // outside the cloned tree
  std::vector<Ref<Transform>> points;
  Range range;
  // Stays -1 until Awake runs, then becomes 0 for a null probe or 1 for a set one, so "not called"
  // and "called too early" can be told apart.
  int awakeSawProbe = -1;
  void Awake() override { awakeSawProbe = probe ? 1 : 0; }
  static void Reflect(TypeBuilder<Holder>& t) {
    t.Field<&Holder::probe>("probe").Field<&Holder::outside>("outside").Field<&Holder::points>("points");
    t.Field<&Holder::range>("range");
  }
};

TEST(Clone, ReferencesInsideTheTreeAreRemappedOutsideKept) {
  World world(test::Headless());
  Object* scenery = world.CreateObject("scenery");
  Object* tmpl = world.CreateTemplate("ball");
  Object* child = world.CreateTemplate("shape", tmpl->transform());
  child->transform()->SetLocalPosition({0, 1, 0});
  auto* probe = child->AddComponent<Probe>();
  probe->radius = 2.5f;
  auto* holder = tmpl->AddComponent<Holder>();
  holder->probe = probe;
  holder->outside = scenery;
  // One reference into the tree and one out of it in the same list, so remapping has to decide
  // element by element.
  holder->points = {child->transform(), scenery->transform()};
  holder->range = {3, 7};
  EXPECT_EQ(holder->awakeSawProbe, -1) << "templates get no hooks";

  // Passing a component clones the whole object it sits on, children included, and returns the
  // matching component of the copy.
  Holder* clone = world.Instantiate(*holder, Vec3(5, 0, 0), math::IDENTITY);
  ASSERT_NE(clone, nullptr);
  ASSERT_TRUE(clone->probe);
  EXPECT_NE(clone->probe.get(), probe);
  EXPECT_EQ(clone->probe->gameObject()->transform()->parent(), clone->transform());
  EXPECT_FLOAT_EQ(clone->probe->radius, 2.5f);
  EXPECT_EQ(clone->outside.get(), scenery);
  EXPECT_EQ(clone->points[0].get(), clone->probe->transform());
  EXPECT_EQ(clone->points[1].get(), scenery->transform());
  EXPECT_FLOAT_EQ(clone->range.high, 7);
  EXPECT_EQ(clone->awakeSawProbe, 1) << "Awake runs after remapping";
  // The clone's root is placed at (5, 0, 0) unrotated and the child keeps its local offset (0, 1,
  // 0), which gives (5, 1, 0).
  EXPECT_TRUE(math::Approximately(clone->probe->transform()->position(), {5, 1, 0}));
  // The template is untouched and still inert.
  EXPECT_EQ(holder->probe.get(), probe);
  EXPECT_FALSE(tmpl->isLive());
}

TEST(Clone, UnderAParentKeepsLocalPlacement) {
  World world(test::Headless());
  Object* parent = world.CreateObject("parent");
  parent->transform()->SetPosition({10, 0, 0});
  Object* src = world.CreateObject("src");
  src->transform()->SetLocalPosition({1, 2, 3});
  Object* c = world.Instantiate(*src, parent->transform());
  EXPECT_TRUE(math::Approximately(c->transform()->localPosition(), {1, 2, 3}));
  // The local position (1, 2, 3) is kept and now counts from the parent at (10, 0, 0), so the
  // world position becomes (11, 2, 3).
  EXPECT_TRUE(math::Approximately(c->transform()->position(), {11, 2, 3}));
  EXPECT_TRUE(c->isLive());
}

}  // namespace
}  // namespace sm
