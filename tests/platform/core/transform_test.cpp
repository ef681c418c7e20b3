/*
 * Checks one parent and its children: which pose survives each kind of reparenting, how siblings
 * are ordered, and that a point mapped out of the parent's space maps back.
 */
#include <gtest/gtest.h>

#include "tests/support/headless.h"

namespace sm {
namespace {

TEST(Transform, WorldPoseThroughParentsAndReparenting) {
  World world(test::Headless());
  Transform* p = world.CreateObject("p")->transform();
  Transform* c = world.CreateObject("c")->transform();
  p->SetPosition({1, 0, 0});
  p->SetRotation(math::AngleAxis(90, {0, 1, 0}));
  p->SetLocalScale({2, 2, 2});
  c->SetPosition({0, 0, 5});
  c->SetParent(p);  // keeps the world pose
  EXPECT_TRUE(math::Approximately(c->position(), {0, 0, 5}));
  // The offset (-1, 0, 5) from p, turned back by 90° about y, is (-5, 0, -1); halving it for p's
  // scale gives x = -2.5.
  EXPECT_NEAR(c->localPosition().x, -2.5f, 1e-5f);
  c->SetParent(nullptr, false);  // keeps the local pose
  EXPECT_NEAR(c->position().x, -2.5f, 1e-5f);
  c->SetParent(p, false);
  Transform* d = world.CreateObject("d", p)->transform();
  EXPECT_EQ(c->GetSiblingIndex(), 0);
  d->SetAsFirstSibling();
  EXPECT_EQ(d->GetSiblingIndex(), 0);
  c->gameObject()->name = "child";
  EXPECT_EQ(p->Find("child"), c);
  EXPECT_TRUE(math::Approximately(p->InverseTransformPoint(p->TransformPoint({1, 2, 3})), {1, 2, 3}));
}

}  // namespace
}  // namespace sm
