// Loading scenes and templates into a world: values, references, instancing, events, hook order, failure and limits.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "platform/content/content.h"
#include "platform/content/library.h"
#include "platform/core/log.h"
#include "tests/platform/content/test_types.h"

namespace sm::content {
namespace {

using namespace sm::content_test;
namespace fs = std::filesystem;

// The environment variable wins over the path compiled in, so a built test can run against a
// source tree in another place.
fs::path SourceDir() {
  if (const char* env = std::getenv("SM_SOURCE_DIR")) return env;
  return SM_SOURCE_DIR;
}

fs::path DataDir() { return SourceDir() / "tests/platform/content/data"; }

// Finds a descendant by its path below o, such as Canvas/WinPanel. A null object or a path that
// leads nowhere gives null, so the caller must check before using the result.
Object* Child(Object* o, std::string_view path) {
  Transform* t = o ? o->transform()->Find(path) : nullptr;
  return t ? t->gameObject() : nullptr;
}

// Returns the first live root with the name, or null if there is none. A root that matches by name
// but is not live is passed over.
Object* Root(World& w, std::string_view name) {
  std::vector<Object*> roots;
  w.GetRootObjects(roots);
  for (Object* o : roots)
    if (o->name == name && o->isLive()) return o;
  return nullptr;
}

// Gives each test a world of its own, with settings kept in memory. Type registration runs once
// per suite, and several suites derive from this fixture, so RegisterTestTypes is called more than
// once when they run in one process.
class ContentLoad : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterTestTypes(); }
  World world{WorldSettings{.inMemorySettings = true}};
};

// ---- the example content: every field kind, instancing with overrides, round trip through a clone ----------------

class ExampleScene : public ContentLoad {
 protected:
  // Loads the second scene of the example content, index 1, and keeps its three roots and the
  // manager's Kitchen for the tests. The build list is checked before it is moved into the world.
  // A failed ASSERT here makes gtest skip the test body, so the tests can use these pointers
  // without checking them.
  void SetUp() override {
    auto list = LoadBuildList(DataDir());
    ASSERT_TRUE(list.ok()) << list.error();
    ASSERT_EQ(list.value().size(), 2u);
    EXPECT_EQ(list.value()[0].name, "boot");
    EXPECT_EQ(list.value()[1].name, "Level 1");
    world.SetBuildList(std::move(list.value()));
    ASSERT_TRUE(world.LoadSceneNow(1));
    manager = Root(world, "Manager");
    hud = Root(world, "HUD");
    floor = Root(world, "Floor");
    ASSERT_TRUE(manager && hud && floor);
    k = manager->GetComponent<Kitchen>();
    ASSERT_TRUE(k);
  }
  // Borrowed from the world: reloading the scene replaces these objects, so a test that does so
  // must look them up again.
  Object *manager = nullptr, *hud = nullptr, *floor = nullptr;
  Kitchen* k = nullptr;
};

TEST_F(ExampleScene, SetsEveryKindOfValue) {
  EXPECT_TRUE(k->flag);
  EXPECT_EQ(k->count, -3);
  EXPECT_FLOAT_EQ(k->speed, 0.25f);
  EXPECT_EQ(k->label, "manager");
  EXPECT_EQ(k->v2, Vec2(1, 2));
  EXPECT_EQ(k->v3, Vec3(1, 2, 3));
  EXPECT_EQ(k->v4, Vec4(1, 2, 3, 4));
  EXPECT_FLOAT_EQ(k->tint.r, 1);
  // 128 / 255 is about 0.502, so a channel read as 0.5 would fail here.
  EXPECT_FLOAT_EQ(k->tint.g, 128 / 255.0f);
  EXPECT_FLOAT_EQ(k->tint.b, 0);
  EXPECT_FLOAT_EQ(k->tint.a, 128 / 255.0f);
  EXPECT_LT(math::Angle(k->turn, math::Euler({0, 90, 0})), 0.01f);
  EXPECT_EQ(k->mood, Mood::Sleepy);
  EXPECT_EQ(int(k->axes), 2 | 8);
  EXPECT_EQ(k->weights, (std::vector<float>{0.5f, 1, 2}));
  // The null in the middle stays as an element of its own, so the later reference keeps its index.
  ASSERT_EQ(k->targets.size(), 3u);
  EXPECT_EQ(k->targets[0].get(), hud);
  EXPECT_EQ(k->targets[1].get(), nullptr);
  EXPECT_EQ(k->targets[2].get(), floor);
  // Records: given sub-fields set, the rest keep their defaults; list elements start from defaults.
  EXPECT_EQ(k->stats.hp, 3);
  EXPECT_FLOAT_EQ(k->stats.speed, 1.5f);
  EXPECT_EQ(k->stats.notes, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(k->stats.owner.get(), floor);
  ASSERT_EQ(k->waves.size(), 2u);
  EXPECT_EQ(k->waves[0].hp, 1);
  EXPECT_FLOAT_EQ(k->waves[0].speed, 1.5f);
  EXPECT_EQ(k->waves[1].hp, 10);
  EXPECT_FLOAT_EQ(k->waves[1].speed, 9);
  // References into an instance by scene path.
  EXPECT_EQ(k->anchor.get(), Child(hud, "Canvas/WinPanel/Card")->transform());
  EXPECT_EQ(k->any.get(), Child(hud, "Canvas/WinPanel")->GetComponent<Kitchen>());
  // Object properties.
  EXPECT_EQ(floor->tag, "Ground");
  EXPECT_EQ(floor->layer(), 4);
  EXPECT_EQ(hud->layer(), 5);  // "UI" from physics.json
  EXPECT_TRUE(manager->isLive());
  EXPECT_EQ(manager->sceneIndex(), 1);
}

// Checks the layers of an instance from the inside out: component default, template value, then
// override, with the outermost writer winning field by field. In WinPanel that gives speed 2.5,
// count 1 and label "won".
TEST_F(ExampleScene, InstancesTemplatesWithOverrides) {
  Object* win = Child(hud, "Canvas/WinPanel");
  Object* next = Child(hud, "Canvas/WinPanel/Next");
  Object* goal = Child(hud, "Goal");
  ASSERT_TRUE(win && next && goal);
  auto* winK = win->GetComponent<Kitchen>();
  EXPECT_TRUE(win->activeSelf());       // overridden; the template has it inactive
  EXPECT_EQ(winK->label, "won");        // overridden
  EXPECT_EQ(winK->count, 1);            // the template's value stays
  EXPECT_EQ(winK->speed, 2.5f);         // the component's default stays
  EXPECT_EQ(winK->target.get(), floor);  // an override pointing into the scene
  auto* nextK = next->GetComponent<Kitchen>();
  EXPECT_FALSE(nextK->enabled());  // "$enabled": false
  EXPECT_EQ(nextK->label, "next");
  EXPECT_EQ(nextK->any.get(), goal->GetComponent<Kitchen>());  // an override pointing into the instance
  // The template's own references resolve inside this instance.
  ASSERT_EQ(nextK->onHit.calls.size(), 1u);
  EXPECT_EQ(nextK->onHit.calls[0].target.get(), win);
  // A template instanced inside a template: the ball's own values, then the HUD's overrides, then the scene's.
  auto* goalK = goal->GetComponent<Kitchen>();
  EXPECT_EQ(goal->GetComponent<Probe>()->id, 99);
  EXPECT_EQ(goalK->label, "scene goal");
  EXPECT_EQ(goalK->count, 5);
  EXPECT_EQ(goalK->probe.get(), goal->GetComponent<Probe>());
  EXPECT_EQ(goal->transform()->localPosition(), Vec3(1, 1, 1));
  EXPECT_EQ(goal->transform()->localScale(), Vec3(0.5f));
  EXPECT_EQ(goal->tag, "Player");
  EXPECT_EQ(goal->layer(), 8);
  EXPECT_EQ(goal->GetComponent<Kitchen>()->target.get(), Child(goal, "Shell"));
}

TEST_F(ExampleScene, TemplateRoundTripsThroughAClone) {
  // The manager refers to the ball template: a cached template object, never live, kept across loads.
  Object* ball = k->target.get();
  ASSERT_TRUE(ball);
  EXPECT_FALSE(ball->isLive());
  EXPECT_EQ(ball->sceneIndex(), -1);
  EXPECT_EQ(k->probe.get(), ball->GetComponent<Probe>());
  // A different spelling of the same path must find the cached object, hence the leading ./ and
  // the double slash.
  auto again = LoadTemplate(world, DataDir(), "./templates//ball.json");
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_EQ(again.value(), ball);

  Object* clone = world.Instantiate(*ball);
  ASSERT_TRUE(clone && clone->isLive());
  auto* ck = clone->GetComponent<Kitchen>();
  Object* shell = Child(clone, "Shell");
  EXPECT_EQ(ck->label, "ball");
  EXPECT_EQ(clone->tag, "Player");
  EXPECT_EQ(clone->layer(), 8);
  EXPECT_EQ(clone->transform()->localScale(), Vec3(0.5f));
  EXPECT_EQ(shell->transform()->localPosition(), Vec3(0, 0.1f, 0));
  // References inside the template follow the clone.
  EXPECT_EQ(ck->target.get(), shell);
  EXPECT_EQ(ck->anchor.get(), shell->transform());
  EXPECT_EQ(ck->probe.get(), clone->GetComponent<Probe>());
  ASSERT_EQ(ck->onHit.calls.size(), 1u);
  EXPECT_EQ(ck->onHit.calls[0].target.get(), clone);
  // Firing the clone's event must reach only the clone; a ping on the ball would mean that the
  // binding still pointed at the template.
  ck->onHit.Invoke();
  EXPECT_EQ(clone->GetComponent<Probe>()->pings, 1);
  EXPECT_EQ(ball->GetComponent<Probe>()->pings, 0);

  // Reloading the scene reuses the template instead of building it again.
  size_t before = world.objectCount();
  ASSERT_TRUE(world.LoadSceneNow(1));
  world.Step(0.02f);
  EXPECT_EQ(Root(world, "Manager")->GetComponent<Kitchen>()->target.get(), ball);
  // The old scene went with the clone made in it, the same scene came again, and the template was not rebuilt.
  EXPECT_EQ(world.objectCount(), before - 2);
}

// One Invoke runs the whole list of calls, each with the argument stored in the content, so the
// got fields show which value arrived. The last part fires an event inside an instance, whose
// target was named in the template and must be the instance's own WinPanel.
TEST_F(ExampleScene, BoundEventsCallTheirMethods) {
  k->onHit.Invoke();
  EXPECT_EQ(Child(hud, "Canvas/WinPanel/Card")->GetComponent<Probe>()->pings, 1);
  EXPECT_EQ(k->gotString, "hello");
  EXPECT_EQ(k->gotObject, floor);
  EXPECT_FLOAT_EQ(k->gotFloat, 1.5f);
  EXPECT_TRUE(k->gotBool);
  auto* nextK = Child(hud, "Canvas/WinPanel/Next")->GetComponent<Kitchen>();
  nextK->onHit.Invoke();
  EXPECT_EQ(Child(hud, "Canvas/WinPanel")->GetComponent<Kitchen>()->gotInt, 1);
}

// ---- scenes from memory ----------------------------------------------------------------------------------------------

class MemoryScenes : public ContentLoad {
 protected:
  // Mounts the files as mem and lists scenes a and b as indices 0 and 1. A listed scene need not
  // be among the files as long as it is not loaded: several tests mount only a, or only templates.
  void Mount(std::map<std::string, std::string> files) {
    MountContent(world, "mem", MemoryReader(std::move(files)));
    std::vector<SceneDef> list;
    for (const char* s : {"scenes/a.json", "scenes/b.json"}) list.push_back(SceneFromFile("mem", s));
    world.SetBuildList(std::move(list));
  }
};

// Objects awaken depth first, parent before child, and components in file order; Awake and
// OnEnable of one component run together before the next one's Awake. a1 can already name its peer
// C in Awake though C stands last in the file, so references are bound before the first hook. Off
// is inactive and logs nothing; c2 is disabled and gets Awake only.
TEST_F(MemoryScenes, FieldsAndReferencesAreSetBeforeHooksInAwakenOrder) {
  std::vector<std::string> log;
  // Set before the load, because Awake already writes to it, and cleared at the end, because the
  // vector is local to the test.
  Recorder::log = &log;
  Mount({{"scenes/a.json", R"({"objects": [
    {"name": "A", "components": [
        {"type": "Recorder", "fields": {"label": "a1", "peer": "C"}},
        {"type": "Recorder", "fields": {"label": "a2"}}],
     "children": [
        {"name": "B", "components": [{"type": "Recorder", "fields": {"label": "b", "peer": "A/B"}}]},
        {"name": "Off", "active": false, "components": [{"type": "Recorder", "fields": {"label": "off"}}]}]},
    {"name": "C", "components": [{"type": "Recorder", "fields": {"label": "c"}},
                                 {"type": "Recorder", "enabled": false, "fields": {"label": "c2"}}]}
  ]})"}});
  ASSERT_TRUE(world.LoadSceneNow(0));
  EXPECT_EQ(log, (std::vector<std::string>{"a1.Awake(peer C)", "a1.OnEnable", "a2.Awake", "a2.OnEnable",
                                           "b.Awake(peer B)", "b.OnEnable", "c.Awake", "c.OnEnable", "c2.Awake"}));
  log.clear();
  // Start waits for the first step and skips what is inactive or disabled, so off and c2 are
  // absent.
  world.Step(0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"a1.Start", "a2.Start", "b.Start", "c.Start"}));
  Recorder::log = nullptr;
}

// New is valid and asks for a template; Broken fails after it. An unchanged object count therefore
// shows that the whole file is resolved before anything is built.
TEST_F(MemoryScenes, AFailedLoadLeavesTheRunningSceneAsItWas) {
  Mount({{"scenes/a.json", R"({"objects": [{"name": "Old", "components": [{"type": "Probe"}]}]})"},
         {"scenes/b.json", R"({"objects": [
            {"name": "New", "components": [{"type": "Kitchen", "fields": {"target": {"template": "templates/t.json"}}}]},
            {"name": "Broken", "components": [{"type": "Kitchen", "fields": {"probe": "New"}}]}]})"},
         {"templates/t.json", R"({"name": "T", "children": [{"name": "U"}]})"}});
  ASSERT_TRUE(world.LoadSceneNow(0));
  Object* old = Root(world, "Old");
  const size_t count = world.objectCount();
  {
    LogCapture capture;
    EXPECT_FALSE(world.LoadSceneNow(1));  // at once
    // LoadScene only queues the load, so the step is what makes it fail and log the second
    // message.
    world.LoadScene(1);                   // and at the end of a frame
    world.Step(0.02f);
    EXPECT_EQ(capture.Count("mem/scenes/b.json: $.objects[1].components[0].fields.probe: the object 'New' has no "
                            "component of type Probe (it has Transform, Kitchen)"),
              2);
  }
  EXPECT_EQ(world.objectCount(), count);  // not even the template was built
  EXPECT_EQ(Root(world, "Old"), old);
  EXPECT_TRUE(old->isLive());
  EXPECT_EQ(world.activeSceneIndex(), 0);
}

TEST_F(MemoryScenes, AFailedTemplateLoadCreatesNothing) {
  Mount({{"templates/ok.json", R"({"name": "Ok", "components": [{"type": "Kitchen", "fields": {
            "target": {"template": "templates/bad.json"}}}]})"},
         {"templates/bad.json", R"({"name": "Bad", "children": [{"name": "C", "layer": "Nowhere"}]})"}});
  const size_t count = world.objectCount();
  auto r = LoadTemplate(world, "mem", "templates/ok.json");
  ASSERT_FALSE(r.ok());
  // The message chains the places: the reference in ok.json first, then the path inside bad.json
  // that could not be read. Without a physics.json, Default is the only layer name on offer.
  EXPECT_EQ(r.error(), "mem/templates/ok.json: $.components[0].fields.target.template: mem/templates/bad.json: "
                       "$.children[0].layer: unknown layer 'Nowhere' (known: Default, or a number 0..31)");
  EXPECT_EQ(LoadTemplate(world, "mem", "templates/none.json").error(), "mem/templates/none.json: no such file");
  EXPECT_EQ(world.objectCount(), count);
}

// References may form cycles, since each points at the one cached object of a template: here X
// refers to Y, Y back to X, and X to its own Kitchen.
TEST_F(MemoryScenes, TemplatesMayReferToEachOtherAndThemselves) {
  Mount({{"scenes/a.json", R"({"objects": [
            {"name": "S", "components": [{"type": "Kitchen", "fields": {"target": {"template": "templates/x.json"}}}]}]})"},
         {"templates/x.json", R"({"name": "X", "components": [{"type": "Kitchen", "fields": {
            "target": {"template": "templates/y.json"}, "any": {"template": "templates/x.json", "component": "Kitchen"}}}]})"},
         {"templates/y.json", R"({"name": "Y", "components": [{"type": "Kitchen", "fields": {
            "target": {"template": "templates/x.json"}}}]})"}});
  ASSERT_TRUE(world.LoadSceneNow(0));
  Object* x = Root(world, "S")->GetComponent<Kitchen>()->target.get();
  ASSERT_TRUE(x);
  auto* xk = x->GetComponent<Kitchen>();
  Object* y = xk->target.get();
  ASSERT_TRUE(y);
  EXPECT_EQ(y->GetComponent<Kitchen>()->target.get(), x);
  EXPECT_EQ(xk->any.get(), xk);
  // A clone of X keeps the reference to the template Y and its self-reference follows the clone.
  Object* cx = world.Instantiate(*x);
  EXPECT_EQ(cx->GetComponent<Kitchen>()->target.get(), y);
  EXPECT_EQ(cx->GetComponent<Kitchen>()->any.get(), cx->GetComponent<Kitchen>());
}

// Asking for Probe also matches types derived from it, so LoudProbe takes index 1 and index 2 is
// the third component, with id 3. If only exact types counted, there would be no index 2.
TEST_F(MemoryScenes, ComponentReferencesNarrowByTypeAndIndex) {
  Mount({{"scenes/a.json", R"({"objects": [
            {"name": "Two", "components": [{"type": "Probe", "fields": {"id": 1}}, {"type": "LoudProbe", "fields": {"id": 2}},
                                           {"type": "Probe", "fields": {"id": 3}}]},
            {"name": "K", "components": [{"type": "Kitchen", "fields": {
              "probe": {"object": "Two", "component": "LoudProbe"},
              "any": {"object": "Two", "component": "Probe", "index": 2}}}]}]})"}});
  ASSERT_TRUE(world.LoadSceneNow(0));
  auto* k = Root(world, "K")->GetComponent<Kitchen>();
  EXPECT_EQ(k->probe->id, 2);
  EXPECT_EQ(static_cast<Probe*>(k->any.get())->id, 3);
}

// Worlds sharing one library (the start-up check's, a scratch world's, the game's) read and check each file once,
// and each builds objects of its own: a template of one world never shows up in the other.
TEST_F(ContentLoad, WorldsSharingALibraryReadEachFileOnceAndBuildTheirOwnObjects) {
  const std::map<std::string, std::string> files = {
      {"scenes/a.json", R"({"objects": [
          {"name": "S", "components": [{"type": "Kitchen", "fields": {"target": {"template": "templates/x.json"}}}]}]})"},
      {"templates/x.json", R"({"name": "X", "components": [{"type": "Kitchen"}]})"}};
  std::map<std::string, int> reads;
  FileReader memory = MemoryReader(files);
  // Wraps the memory reader to count how often each file is asked for; the same library then
  // serves both worlds.
  auto library = std::make_shared<Library>(
      "mem", [&](const std::string& file, size_t maxBytes, std::string& text, std::string& error) {
        ++reads[file];
        return memory(file, maxBytes, text, error);
      });
  World other{WorldSettings{.inMemorySettings = true}};
  Object* targets[2] = {};
  World* worlds[2] = {&world, &other};
  for (int i = 0; i < 2; ++i) {
    ShareContent(*worlds[i], library);
    worlds[i]->SetBuildList({SceneFromFile("mem", "scenes/a.json")});
    ASSERT_TRUE(worlds[i]->LoadSceneNow(0));
    targets[i] = Root(*worlds[i], "S")->GetComponent<Kitchen>()->target.get();
    ASSERT_TRUE(targets[i]);
    EXPECT_EQ(&targets[i]->world(), worlds[i]);
  }
  EXPECT_NE(targets[0], targets[1]);
  EXPECT_EQ(reads["scenes/a.json"], 1);
  EXPECT_EQ(reads["templates/x.json"], 1);
}

// ---- limits: no input runs the loader away -----------------------------------------------------------------------

TEST_F(ContentLoad, ExpansionBombsAndDeepChainsAreRefusedQuickly) {
  std::map<std::string, std::string> files;
  // Each template instances the next ten times: 10^7 objects if nothing stopped it.
  for (int i = 0; i < 7; ++i) {
    std::string kids;
    // The comma goes before each child but the first. The last template, t6, points to t7, the
    // leaf written below the loop.
    for (int k = 0; k < 10; ++k) kids += std::string(k ? "," : "") + R"({"instance": "templates/t)" + std::to_string(i + 1) + R"(.json"})";
    files["templates/t" + std::to_string(i) + ".json"] = R"({"name": "N", "children": [)" + kids + "]}";
  }
  files["templates/t7.json"] = R"({"name": "Leaf", "components": [{"type": "Kitchen", "fields": {"label": "x"}}]})";
  // A chain of 20 templates, each instancing the next.
  for (int i = 0; i < 20; ++i)
    files["templates/c" + std::to_string(i) + ".json"] = R"({"name": "C", "children": [{"instance": "templates/c)" + std::to_string(i + 1) + R"(.json"}]})";
  // Ends the chain: c0 to c20 is 21 templates, more than the 16 levels allowed.
  files["templates/c20.json"] = R"({"name": "End"})";
  files["scenes/bomb.json"] = R"({"objects": [{"instance": "templates/t0.json"}]})";
  files["scenes/chain.json"] = R"({"objects": [{"instance": "templates/c0.json"}]})";
  Library lib("mem", MemoryReader(files));
  auto start = std::chrono::steady_clock::now();
  auto bomb = lib.Load("scenes/bomb.json", FileRole::Scene);
  ASSERT_FALSE(bomb.ok());
  EXPECT_NE(bomb.error().find("more than 100000 objects after instancing"), std::string::npos) << bomb.error();
  auto chain = lib.Load("scenes/chain.json", FileRole::Scene);
  ASSERT_FALSE(chain.ok());
  EXPECT_NE(chain.error().find("templates are instanced inside each other more than 16 deep"), std::string::npos)
      << chain.error();
  // 50000 objects named "a", one of them with a child "b", and 200000 references through the shared name; and an
  // array of 300000 objects (a parser that rescans its container at every "}" is quadratic in that).
  std::string scene = R"({"objects": [{"name": "a", "children": [{"name": "b"}]})";
  for (int i = 0; i < 50000; ++i) scene += R"(, {"name": "a"})";
  scene += R"(, {"name": "K", "components": [{"type": "Kitchen", "fields": {"targets": [)";
  for (int i = 0; i < 200000; ++i) scene += i ? R"(, "a/b")" : R"("a/b")";
  scene += R"(], "waves": [)";
  for (int i = 0; i < 300000; ++i) scene += i ? ", {}" : "{}";
  scene += "]}}]}]}";
  Library wide("mem", MemoryReader({{"scenes/wide.json", scene}}));
  auto r = wide.Load("scenes/wide.json", FileRole::Scene);
  EXPECT_TRUE(r.ok()) << r.error();
  // A guard against run-away cost (quadratic lookups would take minutes), not a benchmark.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

// ---- build list and whole-folder checks ------------------------------------------------------------------------------

class TempContent : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterTestTypes(); }
  void SetUp() override {
    // The process id and test name keep tests running side by side in separate folders, and a
    // leftover from an earlier run with the same name is removed before use.
    dir = fs::temp_directory_path() /
          ("sm-content-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  void Write(const std::string& file, const std::string& text) {
    fs::create_directories((dir / file).parent_path());
    // The stream is a temporary, so the file is flushed and closed by the end of this statement
    // and the loader sees all of it.
    std::ofstream(dir / file) << text;
  }
  fs::path dir;
};

TEST_F(TempContent, BuildListProblemsAreReported) {
  struct Row {
    std::string build;
    std::string error;  // after "<dir>/build.json: "
  };
  // In the third row other/a.json is never written, yet the expected error is the shared name a,
  // taken from the file name: the duplicate is reported ahead of the missing file.
  const Row rows[] = {
      {"", "no such file"},
      {R"({"scenes": []})", "$.scenes: the build list is empty; it needs at least the boot scene"},
      {R"({"scenes": ["scenes/a.json", "other/a.json"]})", "$.scenes[1]: two scenes are named 'a'; give one a \"name\""},
      {R"({"scenes": ["scenes/a.json", "scenes/gone.json"]})",
       "$.scenes[1]: " + (dir / "scenes/gone.json").generic_string() + ": no such file"},
      {R"({"scenes": [{"file": "scenes/a.json", "title": "A"}]})", "$.scenes[0]: unknown key \"title\" (expected file, name)"},
      {R"({"levels": []})", "$: unknown key \"levels\"; expected {\"scenes\": [scene file, ...]} (index 0 is the boot scene)"},
  };
  Write("scenes/a.json", R"({"objects": []})");
  for (const Row& row : rows) {
    // All rows share one folder; removing the file first keeps a row from reading its
    // predecessor's list.
    fs::remove(dir / "build.json");
    if (!row.build.empty()) Write("build.json", row.build);
    auto r = LoadBuildList(dir);
    ASSERT_FALSE(r.ok()) << row.build;
    EXPECT_EQ(r.error(), (dir / "build.json").generic_string() + ": " + row.error);
  }
}

// First a clean folder, then one with three broken files of different kinds. The check goes on
// after a failure and finds the template under templates/deep though no scene names it. The order
// is part of the expectation: the listed scene, then physics.json, then the template.
TEST_F(TempContent, CheckContentFindsEveryBrokenFile) {
  std::ostringstream out;
  EXPECT_EQ(RunContentCheck(DataDir(), out), 0) << out.str();
  EXPECT_EQ(out.str(), "content: " + DataDir().generic_string() + ": all well\n");

  Write("build.json", R"({"scenes": ["scenes/boot.json", "scenes/level.json"]})");
  Write("physics.json", R"({"layers": {"Balls": 40}})");
  Write("scenes/boot.json", R"({"objects": [{"name": "Boot"}]})");
  Write("scenes/level.json", R"({"objects": [{"name": "L", "components": [{"type": "Nope"}]}]})");
  Write("templates/ok.json", R"({"name": "Ok"})");
  Write("templates/deep/broken.json", R"({"name": "B", "active": 1})");
  const std::string d = dir.generic_string() + "/";
  auto problems = CheckContent(dir);
  EXPECT_EQ(problems, (std::vector<std::string>{
                          d + "scenes/level.json: $.objects[0].components[0].type: unknown component type 'Nope'",
                          d + "physics.json: $.layers.Balls: expected a layer number 0..31, got the number 40",
                          d + "templates/deep/broken.json: $.active: expected true or false, got the number 1"}));
  out.str("");
  // The result is 2 while there are 3 problems: it is a status, not their number.
  EXPECT_EQ(RunContentCheck(dir, out), 2);
  EXPECT_NE(out.str().find("3 problems"), std::string::npos);
}

}  // namespace
}  // namespace sm::content
