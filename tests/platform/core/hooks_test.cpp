/*
 * Pins down which lifecycle hooks a component gets, in what order and in which frame. Recorder
 * components append "id.Hook" strings to the global g_events, and the tests compare that list with
 * an exact sequence after creating, stepping, disabling, reparenting or destroying objects in a
 * headless World. Because the list is shared, tests clear it just before the action they measure,
 * so that setup hooks don't leak into the expected sequence. Awake and OnEnable run inside
 * AddComponent, while Start, the per-frame hooks and destruction wait for World::Step.
 */
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

std::vector<std::string> g_events;

// Objects that need telling apart get their own id. It is assigned after AddComponent has
// returned, so Awake and OnEnable are still recorded under the default "r".
class Recorder : public Component {
  SM_COMPONENT(Recorder, Component)
  std::string id = "r";
  void Awake() override { g_events.push_back(id + ".Awake"); }
  void OnEnable() override { g_events.push_back(id + ".OnEnable"); }
  void Start() override { g_events.push_back(id + ".Start"); }
  void FixedUpdate() override { g_events.push_back(id + ".FixedUpdate"); }
  void Update() override { g_events.push_back(id + ".Update"); }
  void LateUpdate() override { g_events.push_back(id + ".LateUpdate"); }
  void OnDisable() override { g_events.push_back(id + ".OnDisable"); }
  void OnDestroy() override { g_events.push_back(id + ".OnDestroy"); }
  void OnParentChanged() override { g_events.push_back(id + ".OnParentChanged"); }
};

// Records a single "EndOfFrame" per component: the routine begins in Start, resumes once at the
// end of that frame and then finishes. It marks where that point falls relative to LateUpdate.
class EndOfFrameProbe : public Component {
  SM_COMPONENT(EndOfFrameProbe, Component)
  void Start() override { StartRoutine(Run()); }
  Routine Run() {
    co_await WaitEndOfFrame{};
    g_events.push_back("EndOfFrame");
  }
};

struct HookTest : ::testing::Test {
  // The list outlives each test's World, so entries from an earlier test must go before the next
  // body runs.
  void SetUp() override { g_events.clear(); }
  World world{test::Headless()};
};

TEST_F(HookTest, OrderAcrossALifetime) {
  Object* o = world.CreateObject("a");
  auto* r = o->AddComponent<Recorder>();
  EXPECT_EQ(g_events, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));  // at once, inside the call
  o->AddComponent<EndOfFrameProbe>();
  // Drops Awake and OnEnable, already checked above, so the next list holds just what the first
  // frame produces.
  g_events.clear();
  world.Step(0.02f);  // one physics step, but nothing gets per-frame hooks before it has started
  EXPECT_EQ(g_events, (std::vector<std::string>{"r.Start", "r.Update", "r.LateUpdate", "EndOfFrame"}));
  g_events.clear();
  world.Step(0.02f);
  // Now that the component has started, the 0.02 s step brings FixedUpdate, ahead of Update. Start
  // does not repeat, and the probe's routine has already ended.
  EXPECT_EQ(g_events, (std::vector<std::string>{"r.FixedUpdate", "r.Update", "r.LateUpdate"}));
  g_events.clear();
  // The Ref has to be taken while the component lives. After the step r dangles, but the Ref can
  // still be asked and reads false.
  Ref<Recorder> ref = r;
  world.Destroy(o);
  EXPECT_TRUE(g_events.empty()) << "destruction is deferred to the end of the frame";
  EXPECT_TRUE(ref) << "still alive until step 9";
  world.Step(0.02f);
  EXPECT_EQ(g_events, (std::vector<std::string>{"r.OnDisable", "r.OnDestroy"}));
  EXPECT_FALSE(ref);
}

// Awake and OnEnable have already run when Destroy is called, so their counterparts OnDisable and
// OnDestroy must still follow. Start and the per-frame hooks are skipped, although the object
// existed when the frame began.
TEST_F(HookTest, CreatedAndDestroyedInOneFrameNeverStarts) {
  Object* o = world.CreateObject("a");
  o->AddComponent<Recorder>();
  world.Destroy(o);
  world.Step(0.01f);
  EXPECT_EQ(g_events, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.OnDisable", "r.OnDestroy"}));
}

TEST_F(HookTest, DisabledComponentStartsWhenEnabled) {
  Object* o = world.CreateObject("a");
  auto* r = o->AddComponent<Recorder>();
  // Disabling before the first frame holds Start back rather than cancelling it. Two frames pass
  // silently, then enabling gives OnEnable, and the next step runs Start ahead of the first
  // Update.
  r->SetEnabled(false);
  g_events.clear();
  test::Run(world, 2, 0.01f);
  EXPECT_TRUE(g_events.empty());
  r->SetEnabled(true);
  world.Step(0.01f);
  EXPECT_EQ(g_events, (std::vector<std::string>{"r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
}

TEST_F(HookTest, DeactivationCascadesAndDestroyTakesChildren) {
  Object* parent = world.CreateObject("p");
  Object* child = world.CreateObject("c", parent->transform());
  parent->AddComponent<Recorder>()->id = "p";
  child->AddComponent<Recorder>()->id = "c";
  g_events.clear();
  parent->SetActive(false);
  // Deactivation goes from parent to child. The child loses activeInHierarchy but keeps its own
  // activeSelf, which is what lets it come back with the parent.
  EXPECT_EQ(g_events, (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  // Reactivated so that both components are enabled again; otherwise the destruction below would
  // have no OnDisable to deliver.
  parent->SetActive(true);
  g_events.clear();
  Ref<Object> childRef = child;
  world.Destroy(parent);
  world.Step(0.01f);
  // Children are torn down before their parent.
  EXPECT_EQ(g_events, (std::vector<std::string>{"c.OnDisable", "p.OnDisable", "c.OnDestroy", "p.OnDestroy"}));
  EXPECT_FALSE(childRef);
  EXPECT_EQ(world.objectCount(), 0u);
}

// The object c keeps b as its direct parent throughout, yet it is notified too, because a change
// further up affects everything below it. The order is again parent first.
TEST_F(HookTest, ReparentingNotifiesTheWholeSubtree) {
  Object* a = world.CreateObject("a");
  Object* b = world.CreateObject("b");
  Object* c = world.CreateObject("c", b->transform());
  b->AddComponent<Recorder>()->id = "b";
  c->AddComponent<Recorder>()->id = "c";
  g_events.clear();
  b->transform()->SetParent(a->transform());
  EXPECT_EQ(g_events, (std::vector<std::string>{"b.OnParentChanged", "c.OnParentChanged"}));
  LogCapture log;
  // The chain is a > b > c at this point, so putting a under c would close a loop. The call logs a
  // message and leaves a as a root.
  a->transform()->SetParent(c->transform());  // a cycle is refused
  EXPECT_EQ(log.Count("own descendant"), 1);
  EXPECT_EQ(a->transform()->parent(), nullptr);
}

// Spawner adds the Recorder from inside its own Update. Awake and OnEnable run at once, but the
// newcomer gets neither Start nor LateUpdate in that frame; those come with the next Step.
TEST_F(HookTest, ComponentAddedDuringUpdateJoinsNextFrame) {
  struct Spawner : Component {
    SM_COMPONENT(Spawner, Component)
    void Update() override {
      if (!done) gameObject()->AddComponent<Recorder>();
      done = true;
    }
    // Limits the spawner to one Recorder, since its Update runs again in the second frame.
    bool done = false;
  };
  world.CreateObject("s")->AddComponent<Spawner>();
  world.Step(0.01f);
  EXPECT_EQ(g_events, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  g_events.clear();
  world.Step(0.01f);
  EXPECT_EQ(g_events, (std::vector<std::string>{"r.Start", "r.Update", "r.LateUpdate"}));
}

}  // namespace
}  // namespace sm

namespace sm {
namespace {

TEST_F(HookTest, ChildAndParentDestroyedInOneFrameRunHooksOnce) {
  // Queues an overlapping pair in both orders. Destroying p already covers c, so the separate
  // Destroy of c must neither repeat hooks nor change the child-before-parent order. Both passes
  // share one World, so the object count also shows that the first leaves nothing behind.
  for (bool childFirst : {true, false}) {
    g_events.clear();
    Object* p = world.CreateObject("p");
    Object* c = world.CreateObject("c", p->transform());
    p->AddComponent<Recorder>()->id = "p";
    c->AddComponent<Recorder>()->id = "c";
    g_events.clear();
    if (childFirst) world.Destroy(c);
    world.Destroy(p);
    if (!childFirst) world.Destroy(c);
    world.Step(0.01f);
    EXPECT_EQ(g_events, (std::vector<std::string>{"c.OnDisable", "p.OnDisable", "c.OnDestroy", "p.OnDestroy"}))
        << "child first: " << childFirst;
    EXPECT_EQ(world.objectCount(), 0u);
  }
}

}  // namespace
}  // namespace sm
