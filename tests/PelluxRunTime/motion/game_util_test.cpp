/*
 * Checks the GameUtil helpers for number ranges, random choice, colours and gradients, scene
 * objects and time scale, and then the singleton component base. The pure helpers are called
 * directly with worked values, while the object and scene tests run in a headless world with two
 * empty scenes. Destruction and scene loads requested through the helpers take effect in a later
 * world step, so those tests step before they look at the result. Bad input is expected to log a
 * message and return a fallback, which the tests count through a log capture.
 */
#include <gtest/gtest.h>

#include <set>

#include "PelluxRunTime/motion/game_util.h"
#include "PelluxRunTime/motion/singleton_component.h"
#include "platform/core/log.h"
#include "platform/render/gradient.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

// One row of the Lerp table: the range, the percent fed in and the result wanted.
struct Range {
  Vec2 range;
  float input;
  float want;
};

// The percent is limited to 0..1, so 1.5 gives the far end and -1 the near one. A descending range
// works as it stands: 4 to 2 at 0.25 is 4 - 0.5 = 3.5.
TEST(GameUtilRanges, LerpClampsThePercent) {
  for (Range c : {Range{{2, 4}, 1.5f, 4}, Range{{2, 4}, -1, 2}, Range{{2, 4}, 0.25f, 2.5f}, Range{{4, 2}, 0.25f, 3.5f}})
    EXPECT_FLOAT_EQ(GameUtil::Lerp(c.range, c.input), c.want) << c.range.x << ".." << c.range.y << " @ " << c.input;
}

// The first component is taken as low and the second as high, without sorting. For {5, 1}, 3 is
// below 5 and becomes 5, while 7 passes the low test, is above 1 and becomes 1. ClampLerp({5, 1},
// 0.5) interpolates to 3 and then meets the same low test, giving 5.
TEST(GameUtilRanges, ClampsTestTheLowEndFirstEvenWhenDescending) {
  // Descending ranges keep their bounds as given: anything below "low" comes out as low.
  EXPECT_FLOAT_EQ(GameUtil::ClampLerp({2, 4}, 0.5f), 3);
  EXPECT_FLOAT_EQ(GameUtil::ClampLerp({5, 1}, 0.5f), 5);
  EXPECT_FLOAT_EQ(GameUtil::Clamp({2, 4}, 1), 2);
  EXPECT_FLOAT_EQ(GameUtil::Clamp({2, 4}, 9), 4);
  EXPECT_FLOAT_EQ(GameUtil::Clamp({2, 4}, 3), 3);
  EXPECT_FLOAT_EQ(GameUtil::Clamp({5, 1}, 3), 5);
  EXPECT_FLOAT_EQ(GameUtil::Clamp({5, 1}, 7), 1);
  // Max and Min return the second and first component by position; they do not compare the two.
  EXPECT_FLOAT_EQ(GameUtil::Max({5, 1}), 1);
  EXPECT_FLOAT_EQ(GameUtil::Min({5, 1}), 5);
}

// The value's share of the source is applied to the target: 5 in 0..10 is half, so 150. The value
// 20 would give 300 and is held at 200. In the source 10..0, 2.5 is three quarters of the way, so
// 175. For the target 200..100 the result 150 is below the first bound and comes out as 200.
TEST(GameUtilRanges, Remap) {
  EXPECT_FLOAT_EQ(GameUtil::Remap({0, 10}, 5, {100, 200}), 150);
  EXPECT_FLOAT_EQ(GameUtil::Remap({0, 10}, 20, {100, 200}), 200);
  EXPECT_FLOAT_EQ(GameUtil::Remap({0, 10}, -5, {100, 200}), 100);
  // The source has no width to divide by, so the share cannot be computed; the input 7 is ignored
  // and the low end returned.
  EXPECT_FLOAT_EQ(GameUtil::Remap({3, 3}, 7, {100, 200}), 100) << "an empty source range maps to the low end";
  EXPECT_FLOAT_EQ(GameUtil::Remap({10, 0}, 2.5f, {100, 200}), 175) << "a descending source inverts";
  EXPECT_FLOAT_EQ(GameUtil::Remap({0, 10}, 5, {200, 100}), 200) << "a descending target clamps low first";
}

// Values exactly on a bound do not count: a difference of 0.5 is not near within 0.5, and 2 and 3
// are outside 2..3. HigherThan and LowerThan look at y alone, so the larger x and z of the second
// vector play no part. The cut for a zero magnitude lies between 1e-8 and 1e-7.
TEST(GameUtilRanges, StrictComparisonsAndTinyVectors) {
  EXPECT_FALSE(GameUtil::IsNear(1, 1.5f, 0.5f));
  EXPECT_TRUE(GameUtil::IsNear(1, 1.49f, 0.5f));
  EXPECT_FALSE(GameUtil::InRangeX(2, 2, 3));
  EXPECT_FALSE(GameUtil::InRangeX(3, 2, 3));
  EXPECT_TRUE(GameUtil::InRangeX(2.5f, 2, 3));
  EXPECT_TRUE(GameUtil::HigherThan({0, 2, 0}, {9, 1, 9}));
  EXPECT_FALSE(GameUtil::LowerThan({0, 1, 0}, {0, 1, 0}));
  EXPECT_FALSE(GameUtil::NotZeroMagnitue(Vec3(1e-8f, 0, 0)));
  EXPECT_TRUE(GameUtil::NotZeroMagnitue(Vec3(1e-7f, 0, 0)));
  EXPECT_FALSE(GameUtil::NotZeroMagnitue(Vec2(0, 1e-8f)));
  EXPECT_TRUE(GameUtil::NotZeroMagnitue(Vec2(0, 1e-7f)));
  EXPECT_EQ(GameUtil::SetY({1, 2, 3}, 7), Vec3(1, 7, 3));
}

// With an even choice among three items, missing one in 300 draws is practically impossible, so
// the set check is stable. An empty list has no element to return: the result is the type's zero
// value, with one log entry.
TEST(GameUtilRandom, RangeStaysInsideAndChoiceReachesEveryIndex) {
  World world{test::Headless()};
  std::set<int> seen;
  std::vector<int> items{10, 20, 30};
  for (int i = 0; i < 300; ++i) {
    float r = GameUtil::Random(Vec2(2, 3));
    ASSERT_GE(r, 2);
    ASSERT_LE(r, 3);
    seen.insert(GameUtil::Random(items));
  }
  EXPECT_EQ(seen, (std::set<int>{10, 20, 30}));
  const int single[] = {7};
  EXPECT_EQ(GameUtil::Random(single), 7);
  LogCapture log;
  EXPECT_EQ(GameUtil::Random(std::vector<int>{}), 0);
  EXPECT_EQ(log.Count("empty"), 1);
}

// Red at hue 0 turns to cyan at 180. For (0.2, 0.4, 0.6) half a turn swaps the largest and
// smallest channels and leaves the middle one, giving (0.6, 0.4, 0.2). The alpha passed in is
// dropped and replaced by 1.
TEST(GameUtilColor, NegetiveTurnsTheHueHalfWayAndMakesItOpaque) {
  Color c = GameUtil::Negetive({1, 0, 0, 0.5f});
  EXPECT_FLOAT_EQ(c.r, 0);
  EXPECT_FLOAT_EQ(c.g, 1);
  EXPECT_FLOAT_EQ(c.b, 1);
  EXPECT_FLOAT_EQ(c.a, 1);
  Color d = GameUtil::Negetive({0.2f, 0.4f, 0.6f, 0});  // hue 210 degrees -> 30 degrees, same s and v
  EXPECT_NEAR(d.r, 0.6f, 1e-6f);
  EXPECT_NEAR(d.g, 0.4f, 1e-6f);
  EXPECT_NEAR(d.b, 0.2f, 1e-6f);
  Color grey = GameUtil::Negetive({0.3f, 0.3f, 0.3f, 1});
  EXPECT_EQ(grey, Color(0.3f, 0.3f, 0.3f, 1)) << "no saturation, no hue to turn";
}

// Setting a colour replaces only the colour part of a key, so the middle key stays at 0.4 and the
// blend positions do not shift. Indices 3 and -1 each log once; the write adds no key and the read
// falls back to white.
TEST(GameUtilColor, GradientKeysKeepTheirTimes) {
  Gradient g;
  g.colorKeys = {{Color(1, 0, 0), 0}, {Color(0, 1, 0), 0.4f}, {Color(0, 0, 1), 1}};
  EXPECT_EQ(GameUtil::GetStart(g), Color(1, 0, 0));
  EXPECT_EQ(GameUtil::GetEnd(g), Color(0, 0, 1));
  GameUtil::SetColor(g, 1, Color(1, 1, 0));
  GameUtil::SetEnd(g, Color(0, 0, 0));
  EXPECT_EQ(GameUtil::GetColor(g, 1), Color(1, 1, 0));
  EXPECT_FLOAT_EQ(g.colorKeys[1].time, 0.4f);
  EXPECT_EQ(g.Evaluate(1), Color(0, 0, 0));
  LogCapture log;
  GameUtil::SetColor(g, 3, Color(1, 1, 1));
  EXPECT_EQ(GameUtil::GetColor(g, -1), Color::White());
  EXPECT_EQ(log.Count("outside 0..2"), 2);
  EXPECT_EQ(g.colorKeys.size(), 3u);
}

// Both scene builders succeed without creating anything, so whatever a test finds in the world was
// put there by the test or the helper. Their order gives the build indices: first is 0, second is
// 1.
struct ObjectsTest : ::testing::Test {
  World world{test::Headless({{"first", [](World&, std::string&) { return true; }},
                              {"second", [](World&, std::string&) { return true; }}})};
};

// The pose is saved while the parent is still at the origin, so local and world positions agree.
// After the parent moves and turns, restoring the local pose puts the child near (9.3, 2.1, 3) in
// the world, more than 8 units from the saved world position.
TEST_F(ObjectsTest, RestoreLocalPutsTheObjectBackUnderAMovedParent) {
  Object* parent = world.CreateObject("parent");
  Object* child = world.CreateObject("child", parent->transform());
  Transform* t = child->transform();
  t->SetLocalPosition({1, 2, 3});
  t->SetLocalEulerAngles({0, 90, 0});
  t->SetLocalScale({2, 2, 2});
  TransformData saved = GameUtil::Copy(*t);
  EXPECT_EQ(saved.position, t->position());
  parent->transform()->SetPosition({10, 0, 0});
  parent->transform()->SetEulerAngles({0, 0, 45});
  t->SetLocalPosition({0, 0, 0});
  t->SetLocalRotation(math::IDENTITY);
  t->SetLocalScale({1, 1, 1});
  GameUtil::RestoreLocal(*t, saved);
  EXPECT_EQ(t->localPosition(), Vec3(1, 2, 3));
  EXPECT_EQ(t->localScale(), Vec3(2, 2, 2));
  EXPECT_NEAR(math::Angle(t->localRotation(), saved.localRotation), 0, 1e-3f);
  EXPECT_GT(glm::length(t->position() - saved.position), 5) << "the old world position is not used";
}

// The object starts with a pose of its own to show that it is not carried over. A local scale of 1
// means it takes on the parent's scale of 3.
TEST_F(ObjectsTest, SetAsChildResetsTheLocalPose) {
  Object* parent = world.CreateObject("parent");
  parent->transform()->SetPosition({5, 5, 5});
  parent->transform()->SetLocalScale({3, 3, 3});
  Object* go = world.CreateObject("go");
  go->transform()->SetPosition({1, 1, 1});
  go->transform()->SetEulerAngles({10, 20, 30});
  GameUtil::SetAsChild(*go, parent->transform());
  EXPECT_EQ(go->transform()->parent(), parent->transform());
  EXPECT_EQ(go->transform()->localPosition(), Vec3(0));
  EXPECT_EQ(go->transform()->localScale(), Vec3(1));
  EXPECT_NEAR(math::Angle(go->transform()->localRotation(), math::IDENTITY), 0, 1e-3f);
  EXPECT_EQ(go->transform()->position(), Vec3(5, 5, 5));
}

// An empty component type that nothing else adds, so the component count in the next test is
// exact.
struct Tagged : Component {
  SM_COMPONENT(Tagged, Component)
};

TEST_F(ObjectsTest, GetOrAddAddsOnlyOnce) {
  Object* o = world.CreateObject("o");
  Tagged* a = GameUtil::GetOrAddComponent<Tagged>(*o);
  Tagged* b = GameUtil::GetOrAddComponent<Tagged>(*o);
  EXPECT_EQ(a, b);
  EXPECT_EQ(o->components().size(), 2u) << "the transform and one Tagged";
}

// The references turn false once their objects are gone, which lets the test see the moment of
// removal. Calling it on a transform without children must leave that object itself alone.
TEST_F(ObjectsTest, DestroyAllChildrenAtTheEndOfTheFrame) {
  Object* parent = world.CreateObject("parent");
  std::vector<Ref<Object>> kids;
  for (int i = 0; i < 3; ++i) kids.push_back(world.CreateObject("kid", parent->transform()));
  Object* lonely = world.CreateObject("lonely");
  GameUtil::DestroyAllChildren(*lonely->transform());
  GameUtil::DestroyAllChildren(*parent->transform());
  EXPECT_TRUE(kids[0]) << "removal waits for the end of the frame";
  world.Step(0.01f);
  for (auto& k : kids) EXPECT_FALSE(k);
  EXPECT_EQ(parent->transform()->childCount(), 0);
  EXPECT_NE(world.Find("lonely"), nullptr);
}

// A scene has to be active first, so that loading the second one is a real change that would take
// ordinary objects with it.
TEST_F(ObjectsTest, NewSingletonIsKeptAtTheOrigin) {
  ASSERT_TRUE(world.LoadSceneNow(0));
  Object* o = GameUtil::NewSingleton("~Keeper");
  EXPECT_EQ(o->transform()->position(), Vec3(0));
  world.LoadScene(1);
  world.Step(0.01f);
  EXPECT_EQ(world.activeSceneIndex(), 1);
  EXPECT_EQ(world.Find("~Keeper"), o);
}

// Both calls only request the load; the following step carries it out. The object made in the
// scene does not survive the reload, and an unknown name is logged once while the current scene
// stays active.
TEST_F(ObjectsTest, OpenSceneByNameAndReload) {
  ASSERT_TRUE(world.LoadSceneNow(0));
  Object* inScene = world.CreateObject("in scene");
  Ref<Object> ref = inScene;
  GameUtil::ReloadScene();
  world.Step(0.01f);
  EXPECT_EQ(world.activeSceneIndex(), 0);
  EXPECT_FALSE(ref) << "a reload replaces the scene's objects";
  GameUtil::OpenScene("second");
  world.Step(0.01f);
  EXPECT_EQ(world.activeSceneName(), "second");
  LogCapture log;
  GameUtil::OpenScene("nowhere");
  world.Step(0.01f);
  EXPECT_EQ(world.activeSceneName(), "second");
  EXPECT_EQ(log.Count("nowhere"), 1);
}

// The step is 0.02 times the scale, so 0.5 gives 0.01. At scale 0 the product would be 0, yet the
// step must stay positive. Going back to scale 1 gives 0.02 again, so the step is worked out from
// the base value and not from the last one.
TEST_F(ObjectsTest, PhysicsStepFollowsTheTimeScale) {
  Time::SetTimeScale(0.5f);
  GameUtil::UpdatePhysicsTimeScale();
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.01f);
  Time::SetTimeScale(0);
  GameUtil::UpdatePhysicsTimeScale();
  EXPECT_GT(Time::fixedDeltaTime(), 0) << "a paused game keeps a usable step";
  Time::SetTimeScale(1);
  GameUtil::UpdatePhysicsTimeScale();
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
}

// A singleton that checks the order of its set-up and counts how often it is made.
int g_inits = 0;
// instance() makes the object on demand, on an object named after the type with a leading ~.
class Jukebox : public SingletonComponent<Jukebox> {
  SM_COMPONENT(Jukebox, SingletonComponent<Jukebox>)
  bool sawItself = false;
  // If the new component were not stored yet, the instance() call in here would start making
  // another one.
  void ComponentInit() override {
    ++g_inits;
    sawItself = instance() == this;  // stored before ComponentInit: no second singleton
  }
  // Reads the stored reference without creating anything, which instance() cannot do.
  static Jukebox* stored() { return _instance.get(); }
};

// The counter is global and therefore reset first. It is still 1 after both a placed component and
// a created one, so adding the component by hand neither registers it nor runs ComponentInit.
TEST_F(ObjectsTest, SingletonIsMadeOnceOnItsOwnKeptObject) {
  g_inits = 0;
  ASSERT_TRUE(world.LoadSceneNow(0));
  Object* placed = world.CreateObject("placed");
  placed->AddComponent<Jukebox>();
  EXPECT_EQ(Jukebox::stored(), nullptr) << "a placed one never registers";
  Jukebox* a = Jukebox::instance();
  Jukebox* b = Jukebox::instance();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(g_inits, 1);
  EXPECT_TRUE(a->sawItself);
  EXPECT_EQ(a->gameObject()->name, "~Jukebox");
  EXPECT_NE(a->gameObject(), placed);
  // Counts the root objects by name, since a duplicate keeper would not show in the pointer
  // comparison above.
  std::vector<Object*> roots;
  world.GetRootObjects(roots);
  EXPECT_EQ(std::count_if(roots.begin(), roots.end(), [](Object* o) { return o->name == "~Jukebox"; }), 1);

  world.LoadScene(1);
  world.Step(0.01f);
  EXPECT_EQ(Jukebox::instance(), a) << "kept across scene loads";

  // The step completes the destruction; after it the stored reference is empty and the next
  // instance() call builds a fresh object.
  world.Destroy(a->gameObject());
  world.Step(0.01f);
  Jukebox* c = Jukebox::instance();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(g_inits, 2) << "a destroyed singleton is made again";
  EXPECT_EQ(c->gameObject()->name, "~Jukebox");
}

}  // namespace
}  // namespace sm
