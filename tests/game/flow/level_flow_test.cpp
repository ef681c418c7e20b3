/*
 * Exercises level progression in both of its forms: one scene per level through the level loader,
 * and one scene that clones templates through the level manager. The tests store a progress value,
 * boot through scene 0, request loads and step frames, then read a mark to see which level is
 * open. Requested loads take effect at the end of a frame and Start hooks run in the following
 * one, so the number of frames stepped matters. Progress lives in the world's stored settings,
 * while the loader and launcher are reached through static instances.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/flow/level_manager.h"
#include "platform/core/log.h"
#include "platform/core/stored_settings.h"
#include "platform/core/time.h"
#include "tests/game/flow/flow_fixture.h"

namespace sm {
namespace {

using test::LevelMark;
using test::LoadedMark;

/// Steps one frame: the frame's Start hooks run and a requested scene load happens at its end.
void Frame(World& w) { w.Step(1.0f / 60.0f); }

// Loads the boot scene and steps one frame, in which the boot objects start and request the first
// level. A failed ASSERT here only leaves this helper, so the calling test carries on.
void Boot(World& w) {
  ASSERT_TRUE(w.LoadSceneNow(0));
  Frame(w);
}

int Stored(World& w, const char* key, int def) { return w.storedSettings().GetInt(key, def); }

// With nothing stored the default progress is 1, so scene 1 opens.
TEST(LevelLoader, FirstRunLoadsSceneOneAndTheBootObjectsStay) {
  World world(test::Headless(test::SceneGame(3)));
  Boot(world);
  EXPECT_EQ(world.activeSceneIndex(), 1);
  EXPECT_EQ(LoadedMark(world), 1);
  EXPECT_EQ(Time::targetFrameRate(), 60);
  EXPECT_FALSE(world.storedSettings().HasKey(LevelLoader::LEVEL_PREF)) << "reading the default stores nothing";
  ASSERT_TRUE(GameLauncher::isLoaded());
  ASSERT_TRUE(LevelLoader::instance);
  // The boot scene is not counted: levels are scenes 1 to 3.
  EXPECT_EQ(LevelLoader::levelCount(), 3);
  EXPECT_EQ(LevelLoader::instance->levelBag.Count(), 3);

  // Loading the boot scene again brings duplicates that remove themselves; the first keepers stay registered.
  Ref<GameLauncher> launcher = GameLauncher::instance;
  Ref<LevelLoader> loader = LevelLoader::instance;
  // The first frame performs the load and the second gives the new objects their chance to start.
  // A duplicate that did start would open a level and move the active index off 0.
  world.LoadScene(0);
  Frame(world);
  Frame(world);
  EXPECT_EQ(GameLauncher::instance, launcher);
  EXPECT_EQ(LevelLoader::instance, loader);
  std::vector<GameLauncher*> launchers;
  world.FindObjectsOfType(launchers, true);
  EXPECT_EQ(launchers.size(), 1u);
  EXPECT_EQ(world.activeSceneIndex(), 0) << "a duplicate never starts, so nothing more is loaded";
}

TEST(LevelLoader, AfterTheLastLevelEachCycleVisitsEveryScene) {
  World world(test::Headless(test::SceneGame(5)));
  // Starting on the last level makes the next load the first random one, so each group of five
  // loads lines up with one bag cycle.
  world.storedSettings().SetInt(LevelLoader::LEVEL_PREF, 5);
  Boot(world);
  EXPECT_EQ(LoadedMark(world), 5);
  for (int cycle = 0; cycle < 3; ++cycle) {
    std::set<int> seen;
    for (int i = 0; i < 5; ++i) {
      LevelLoader::LoadNewLevel();
      Frame(world);
      seen.insert(LoadedMark(world));
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5})) << "cycle " << cycle;
  }
  // 5 at the start plus 3 cycles of 5 loads.
  EXPECT_EQ(Stored(world, LevelLoader::LEVEL_PREF, 0), 20) << "progress keeps rising past the level count";
  EXPECT_TRUE(LevelLoader::hasPlayedAllLevels());
}

TEST(LevelLoader, DrawsAreComparedWithTheStoredProgressNotTheOpenScene) {
  World world(test::Headless(test::SceneGame(3)));
  world.storedSettings().SetInt(LevelLoader::LEVEL_PREF, 10);
  Boot(world);
  // In the random phase the open scene may come again (across a cycle boundary): only the stored value is excluded,
  // and it lies outside 1..3.
  int repeats = 0;
  // Sixty loads make 20 cycles of three. Within a cycle no scene repeats, so repeats can come only
  // where one cycle meets the next.
  for (int i = 0; i < 60; ++i) {
    int before = LoadedMark(world);
    LevelLoader::LoadNewLevel();
    Frame(world);
    if (LoadedMark(world) == before) ++repeats;
  }
  EXPECT_GT(repeats, 0);

  // Called directly while the stored value is a level number, the draw skips exactly that number.
  world.storedSettings().SetInt(LevelLoader::LEVEL_PREF, 2);
  std::set<int> seen;
  for (int i = 0; i < 60; ++i) {
    // Unlike LoadNewLevel, this must leave the stored value at 2 over all 60 calls, or scene 2
    // would turn up among the draws.
    LevelLoader::instance->LoadRandomLevel();
    Frame(world);
    seen.insert(LoadedMark(world));
  }
  EXPECT_EQ(seen, (std::set<int>{1, 3}));
}

TEST(LevelLoader, WithOneLevelSceneTheRandomPhaseAlwaysLoadsIt) {
  World world(test::Headless(test::SceneGame(1)));
  Boot(world);
  for (int i = 0; i < 4; ++i) {
    // The mark is 1 before and after, so only the death of the old object proves that a load took
    // place.
    Ref<Object> open = world.Find("Level 1");
    LevelLoader::LoadNewLevel();
    Frame(world);
    EXPECT_FALSE(open) << "the scene was loaded anew";
    EXPECT_EQ(LoadedMark(world), 1);
  }
  // The default 1 plus four loads.
  EXPECT_EQ(Stored(world, LevelLoader::LEVEL_PREF, 0), 5);
  // The only level equals the stored progress here: the draw is taken rather than redrawn for ever.
  world.storedSettings().SetInt(LevelLoader::LEVEL_PREF, 1);
  LevelLoader::instance->LoadRandomLevel();
  Frame(world);
  EXPECT_EQ(LoadedMark(world), 1);
}

// Opening scene 2 directly means no loader exists, so the static call has to work without an
// instance: it reloads the open scene and stores no progress.
TEST(LevelLoader, WithoutABootTheNextLevelActionOnlyReloads) {
  World world(test::Headless(test::SceneGame(3)));
  ASSERT_TRUE(world.LoadSceneNow(2));
  EXPECT_FALSE(LevelLoader::instance);
  Ref<Object> open = world.Find("Level 2");
  LevelLoader::LoadNewLevel();
  Frame(world);
  EXPECT_FALSE(open);
  EXPECT_EQ(LoadedMark(world), 2);
  EXPECT_FALSE(world.storedSettings().HasKey(LevelLoader::LEVEL_PREF));
}

// ---- LevelManager ---------------------------------------------------------------------------------------------

/// A template game: boot (launcher only) and one scene whose LevelManager holds `count` templates.
struct TemplateGame {
  std::vector<Ref<Object>> templates;
  World world;

  explicit TemplateGame(int count) : world(test::Headless()) {
    for (int i = 0; i < count; ++i) {
      Object* t = world.CreateTemplate("Template " + std::to_string(i));
      t->AddComponent<LevelMark>()->id = i;
      // Non-default values show what a clone keeps: its position is reset to zero, while its scale
      // and rotation survive.
      t->transform()->SetLocalPosition({3, 4, 5});
      t->transform()->SetLocalScale(Vec3(2));
      t->transform()->SetLocalEulerAngles({0, 90, 0});
      templates.push_back(t);
    }
    std::vector<SceneDef> list{test::BootScene(false)};
    // The lambda captures this and runs on every load of the scene, so a TemplateGame must stay at
    // one address while its world is in use.
    list.push_back({"levels", [this](World& w, std::string&) {
                      Object* root = w.CreateObject("Levels");
                      // An offset parent makes local zero differ from world zero, so the position
                      // check can tell them apart.
                      root->transform()->SetPosition({10, 0, 0});
                      w.CreateObject("Floor", root->transform());
                      root->AddComponent<LevelManager>()->levelList = templates;
                      return true;
                    }});
    world.SetBuildList(std::move(list));
  }

  LevelManager* manager() { return world.FindObjectOfType<LevelManager>(); }
  /// The cloned level's template id, or -1 when nothing was cloned.
  int Level() {
    // Looked up afresh on each call because a reload replaces the manager along with its scene.
    LevelManager* m = manager();
    Transform* clone = m ? m->transform()->Find(LevelManager::CLONE_NAME) : nullptr;
    return clone ? clone->gameObject()->GetComponent<LevelMark>()->id : -1;
  }
  int SaveIndex() { return world.storedSettings().GetInt(LevelManager::SAVE_INDEX_PREF, 0); }
  void Next() {
    manager()->LoadNewLevel();
    Frame(world);
    Frame(world);  // the new scene's Start clones the level
  }
};

TEST(LevelManager, ThreeTemplatesPlayInOrderThenOneAndTwoAtRandom) {
  TemplateGame g(3);
  Boot(g.world);
  // Boot's frame ends with the level scene being loaded. This one runs the manager's Start, which
  // makes the clone.
  Frame(g.world);
  EXPECT_EQ(g.Level(), 0);
  Transform* clone = g.manager()->transform()->Find(LevelManager::CLONE_NAME);
  EXPECT_EQ(clone->GetSiblingIndex(), 1) << "after the scene's own children";
  EXPECT_EQ(clone->localPosition(), Vec3(0));
  EXPECT_EQ(clone->localScale(), Vec3(2));
  EXPECT_NEAR(clone->localEulerAngles().y, 90, 1e-3);

  // The stored index goes 0, 1, 2 through the list. At 3, the template count, it stops rising and
  // the bag takes over with indices 1 and 2.
  g.Next();
  EXPECT_EQ(g.Level(), 1);
  g.Next();
  EXPECT_EQ(g.Level(), 2);
  std::set<int> seen;
  for (int i = 0; i < 40; ++i) {
    g.Next();
    seen.insert(g.Level());
  }
  EXPECT_EQ(seen, (std::set<int>{1, 2})) << "template 0 never returns";
  EXPECT_EQ(g.SaveIndex(), 3) << "the stored index stops at the template count";
  EXPECT_TRUE(g.manager()->hasPlayedAllLevels());
}

TEST(LevelManager, ASingleTemplateIsReplayed) {
  TemplateGame g(1);
  Boot(g.world);
  Frame(g.world);
  EXPECT_EQ(g.Level(), 0);
  // The bag leaves out index 0, so a single template gives it nothing to hold. An empty bag
  // returns 0, which is that template's index.
  EXPECT_EQ(g.manager()->levelBag.Count(), 0);
  for (int i = 0; i < 3; ++i) {
    g.Next();
    EXPECT_EQ(g.Level(), 0) << "the empty bag draws 0";
  }
  EXPECT_EQ(g.SaveIndex(), 1);
}

TEST(LevelManager, ATestSceneClonesNothingAndDoesNotAdvance) {
  TemplateGame g(3);
  // Loading scene 1 directly skips the launcher, and that is what makes the manager treat it as a
  // test scene.
  ASSERT_TRUE(g.world.LoadSceneNow(1));
  Frame(g.world);
  EXPECT_FALSE(g.manager()->notInTestScene());
  EXPECT_EQ(g.Level(), -1);
  Ref<LevelManager> before = g.manager();
  g.Next();
  EXPECT_FALSE(before) << "the scene was reloaded";
  EXPECT_EQ(g.Level(), -1);
  EXPECT_FALSE(g.world.storedSettings().HasKey(LevelManager::SAVE_INDEX_PREF));

  // Load() skips the test-scene check; an index past the list clones nothing, and a negative stored index (a
  // damaged store) reads as the first template rather than leaving the scene empty.
  g.manager()->Load();
  EXPECT_EQ(g.Level(), 0);
  LevelManager* m = g.manager();
  // Level() finds clones by name, so renaming this one hides it. The -1 below then shows that
  // index 3 cloned nothing, and the final 0 must come from a new clone.
  m->transform()->Find(LevelManager::CLONE_NAME)->gameObject()->name = "old";
  m->LoadLevelByIndex(3);
  EXPECT_EQ(g.Level(), -1);
  g.world.storedSettings().SetInt(LevelManager::SAVE_INDEX_PREF, -2);
  m->Load();
  EXPECT_EQ(g.Level(), 0);
}

TEST(Flow, RetryNeverChangesStoredProgress) {
  {
    // The inner block destroys this world before the template game creates its own, so the two
    // never share the static instances.
    World world(test::Headless(test::SceneGame(3)));
    world.storedSettings().SetInt(LevelLoader::LEVEL_PREF, 2);
    Boot(world);
    Ref<Object> open = world.Find("Level 2");
    LevelLoader::ReloadLevel();
    Frame(world);
    EXPECT_FALSE(open);
    EXPECT_EQ(LoadedMark(world), 2);
    EXPECT_EQ(Stored(world, LevelLoader::LEVEL_PREF, 0), 2);
  }
  TemplateGame g(3);
  Boot(g.world);
  g.Next();
  ASSERT_EQ(g.Level(), 1);
  g.manager()->ReloadScene();
  Frame(g.world);
  // The reload lands at the end of the first frame, and the clone appears in the second.
  Frame(g.world);
  EXPECT_EQ(g.Level(), 1);
  EXPECT_EQ(g.SaveIndex(), 1);
}

}  // namespace
}  // namespace sm
