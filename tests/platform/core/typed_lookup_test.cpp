#include <gtest/gtest.h>

#include "tests/support/headless.h"

namespace sm {
namespace {

struct Shape : Component {
  SM_COMPONENT(Shape, Component)
};
struct Disc : Shape {
  SM_COMPONENT(Disc, Shape)
};
struct Box : Shape {
  SM_COMPONENT(Box, Shape)
};
// Declares no type of its own: it inherits Disc's type info, so a lookup by type info would take every Disc for one.
struct MarkedDisc : Disc {};

// Which component each lookup finds on an object holding, in order, a Box, a Disc and a MarkedDisc.
TEST(TypedLookup, MatchesTheTypeAndItsSubtypesOnly) {
  World world(test::Headless());
  Object* o = world.CreateObject("shapes");
  Box* box = o->AddComponent<Box>();
  Disc* disc = o->AddComponent<Disc>();
  MarkedDisc* marked = o->AddComponent<MarkedDisc>();
  EXPECT_EQ(o->GetComponent<Shape>(), box);
  EXPECT_EQ(o->GetComponent<Box>(), box);
  EXPECT_EQ(o->GetComponent<Disc>(), disc);
  EXPECT_EQ(o->GetComponent<MarkedDisc>(), marked);
  EXPECT_EQ(o->GetComponent<Transform>(), o->transform());
  std::vector<Disc*> discs;
  o->GetComponents<Disc>(discs);
  EXPECT_EQ(discs, (std::vector<Disc*>{disc, marked}));
  std::vector<Shape*> shapes;
  o->GetComponents<Shape>(shapes);
  EXPECT_EQ(shapes.size(), 3u);
  // A component being destroyed is no longer found.
  world.Destroy(box);
  EXPECT_EQ(o->GetComponent<Shape>(), disc);
  EXPECT_EQ(o->GetComponent<Box>(), nullptr);
}

}  // namespace
}  // namespace sm
