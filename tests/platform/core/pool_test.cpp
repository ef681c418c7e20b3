/*
 * Follows clones of a template through Spawn, Despawn, parking and reuse. A despawned tree ends
 * its life in the next Step, with its hooks run and its Refs expired, and then waits parked until
 * a later Spawn resets it to the template's state. The fixture builds a two-object template whose
 * pieces log their hooks to g_hooks, and parkedCount shows whether a tree was kept or freed. The
 * tests cover a full reset, trees that must not be reused, and clones that go with their parent or
 * scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/headless.h"

namespace sm {
namespace {

std::vector<std::string> g_hooks;

// Carries one field of each kind a reset has to handle: a plain value, a reference into the same
// tree and an event with listeners. Awake logs the value it sees, which shows whether fields were
// restored before the hook ran.
struct Piece : Component {
  SM_COMPONENT(Piece, Component)
  int value = 0;
  Ref<Piece> partner;  // the piece on the template's child
  Event touched;
  static void Reflect(TypeBuilder<Piece>& t) {
    t.Field<&Piece::value>("value").Field<&Piece::partner>("partner").Field<&Piece::touched>("touched");
  }
  void Awake() override { g_hooks.push_back("Awake " + std::to_string(value)); }
  void OnEnable() override { g_hooks.push_back("OnEnable"); }
  void Start() override { g_hooks.push_back("Start"); }
  void OnDisable() override { g_hooks.push_back("OnDisable"); }
  void OnDestroy() override { g_hooks.push_back("OnDestroy"); }
};
struct Extra : Component {
  SM_COMPONENT(Extra, Component)
};

struct PoolTest : ::testing::Test {
  World world{test::Headless()};
  Object* tmpl = nullptr;
  Piece* root = nullptr;
  Piece* leaf = nullptr;
  void SetUp() override {
    g_hooks.clear();
    tmpl = world.CreateTemplate("ball");
    Object* child = world.CreateTemplate("contact", tmpl->transform());
    child->transform()->SetLocalPosition({0, 1, 0});
    root = tmpl->AddComponent<Piece>();
    leaf = child->AddComponent<Piece>();
    // Set on the root alone; the leaf keeps 0. That is why a spawn logs "Awake 7" for the root and
    // "Awake 0" for the child.
    root->value = 7;
    root->partner = leaf;
  }
  Object* SpawnAt(Vec3 p) { return world.Spawn(*tmpl, p, math::IDENTITY); }
};

TEST_F(PoolTest, AReusedCloneIsResetAndLivesAgainAsAFreshOne) {
  Object* first = SpawnAt({1, 0, 0});
  auto* piece = first->GetComponent<Piece>();
  world.Step(0.02f);
  // Its life changes what a reset must undo: fields, names, placement, active flags.
  piece->value = 99;
  piece->partner = nullptr;
  int heard = 0;
  piece->touched.AddListener([&heard] { ++heard; });
  first->name = "renamed";
  first->transform()->GetChild(0)->SetLocalPosition({5, 5, 5});
  first->transform()->GetChild(0)->gameObject()->SetActive(false);
  // The pointers first and piece keep their addresses when the tree is reused, so they can't tell
  // one life from the next. The Refs can: they must expire when the first life ends.
  const Ref<Piece> oldRef = piece;
  const Ref<Object> oldObject = first;
  world.Despawn(first);
  EXPECT_TRUE(oldRef) << "ended at step 9, like Destroy";
  g_hooks.clear();
  world.Step(0.02f);
  // The inactive child was disabled already; both were awake.
  EXPECT_EQ(g_hooks, (std::vector<std::string>{"OnDisable", "OnDestroy", "OnDestroy"}));
  EXPECT_FALSE(oldRef);
  EXPECT_FALSE(oldObject);
  EXPECT_EQ(world.parkedCount(), 1u);
  EXPECT_EQ(world.FindObjectOfType<Piece>(true), nullptr) << "parked trees are invisible to walks";

  // Created between the two lives, so that the reused tree has to sort after it even though its
  // memory is older.
  Object* other = world.CreateObject("later");
  other->AddComponent<Piece>()->value = 1;
  g_hooks.clear();
  // The child's local offset is back at {0, 1, 0} from {5, 5, 5}, so under a root at {0, 2, 0} it
  // ends up at {0, 3, 0}.
  Object* again = SpawnAt({0, 2, 0});
  EXPECT_EQ(again, first) << "the parked tree is reused";
  EXPECT_EQ(world.parkedCount(), 0u);
  auto* p = again->GetComponent<Piece>();
  Object* child = again->transform()->GetChild(0)->gameObject();
  EXPECT_EQ(again->name, "ball");
  EXPECT_EQ(p->value, 7);
  p->touched.Invoke();
  EXPECT_EQ(heard, 0) << "listeners of the earlier life are dropped";
  EXPECT_EQ(p->partner.get(), child->GetComponent<Piece>()) << "references into the tree point into the reused tree";
  EXPECT_TRUE(child->activeSelf());
  EXPECT_EQ(child->transform()->position(), Vec3(0, 3, 0));
  EXPECT_EQ(g_hooks, (std::vector<std::string>{"Awake 7", "OnEnable", "Awake 0", "OnEnable"}));
  g_hooks.clear();
  world.Step(0.02f);
  // One Start for the piece on "later" and two for the reused tree, which starts again as if new.
  EXPECT_EQ(g_hooks, (std::vector<std::string>{"Start", "Start", "Start"}));
  // Last in creation order, as a fresh clone.
  std::vector<Piece*> all;
  world.FindObjectsOfType<Piece>(all);
  // The piece on "later" plus the two in the clone. The template's own two pieces are not found.
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0], other->GetComponent<Piece>());
  EXPECT_EQ(all[1], p);
}

TEST_F(PoolTest, TreesThatCannotBeReusedAreFreedOrNeverParked) {
  // A tree that changed shape is freed and a fresh clone made.
  Object* grown = SpawnAt({});
  grown->AddComponent<Extra>();
  world.Despawn(grown);
  world.Step(0.02f);
  // The grown tree is still parked. The mismatch shows at the next Spawn, which makes a fresh
  // clone and leaves nothing waiting.
  ASSERT_EQ(world.parkedCount(), 1u);
  Object* fresh = SpawnAt({});
  EXPECT_EQ(fresh->GetComponent<Extra>(), nullptr);
  EXPECT_EQ(world.parkedCount(), 0u);

  // Not made by Spawn, or a Destroy after the Despawn: destroyed.
  Object* plain = world.Instantiate(*tmpl);
  // A clone from Instantiate is destroyed even when passed to Despawn. For fresh, the later
  // Destroy overrides the Despawn made in the same frame.
  world.Despawn(plain);
  world.Despawn(fresh);
  world.Destroy(fresh);
  world.Step(0.02f);
  EXPECT_EQ(world.parkedCount(), 0u);

  // A scene object's clones are parked while it lives, freed once it is gone.
  Object* source = world.CreateObject("source");
  source->AddComponent<Piece>();
  world.Despawn(world.Spawn(*source, {}, math::IDENTITY));
  world.Step(0.02f);
  EXPECT_EQ(world.parkedCount(), 1u);
  world.Destroy(source);
  world.Step(0.02f);
  Object* orphan = world.Spawn(*tmpl, {}, math::IDENTITY);
  world.Destroy(orphan);
  // A scene that builds nothing; loading it ends the running scene. Neither the destroyed source's
  // clone nor the orphan, which was destroyed directly, may remain parked afterwards.
  world.SetBuildList({{"next", [](World&, std::string&) { return true; }}});
  ASSERT_TRUE(world.LoadSceneNow(0));
  EXPECT_EQ(world.parkedCount(), 0u);
}

TEST_F(PoolTest, SpawnedClonesGoingWithTheirParentOrSceneWaitForTheNextSpawn) {
  Object* tray = world.CreateObject("tray");
  Object* inTray = world.Spawn(*tmpl, {}, math::IDENTITY, tray->transform());
  Object* loose = SpawnAt({});
  // Destroying the tray is not a Destroy of the clone itself, so the clone under it is parked
  // instead of freed.
  world.Destroy(tray);
  world.Step(0.02f);
  EXPECT_EQ(world.parkedCount(), 1u);
  world.SetBuildList({{"next", [](World&, std::string&) { return true; }}});
  ASSERT_TRUE(world.LoadSceneNow(0));
  EXPECT_EQ(world.parkedCount(), 2u) << "the scene's loose clone too: its template is kept";
  // The clone parked last comes back first: loose was parked by the scene load, after inTray.
  EXPECT_EQ(SpawnAt({}), loose);
  EXPECT_EQ(SpawnAt({}), inTray);
  EXPECT_EQ(world.parkedCount(), 0u);
}

}  // namespace
}  // namespace sm
