// Stored progress as a damaged or foreign store may hold it (0, NULL, text, negative, wider than an int, the largest
// int): the game always opens a real level and the next level never overflows.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>

#include "game/flow/level_manager.h"
#include "platform/core/log.h"
#include "platform/core/stored_settings.h"
#include "tests/game/flow/flow_fixture.h"

namespace sm {
namespace {

// Each test writes one raw value into a settings database on disk, starts a world on that same
// directory, and checks which level opens and what number is stored after moving on. StoreRaw has
// to run before the World is built, since the world reads its progress from the database. OnDisk
// points the world at that directory instead of at memory. Frame advances a single 1/60 s step,
// which the tests use after a load or a level change so that it takes effect before they look.
void Frame(World& w) { w.Step(1.0f / 60.0f); }

// Writes `key` as an integer-kind row whose value is the SQL literal `literal`, as another program might.
void StoreRaw(const std::filesystem::path& dir, const char* key, const std::string& literal) {
  { StoredSettings make(dir); }
  // The StoredSettings above lives only inside its own braces, so it is gone before this second
  // connection opens, and the insert below relies on the settings table already being there.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "settings.db").c_str(), &db), SQLITE_OK);
  // The literal is pasted in unquoted so that the caller picks the SQL type: 'seven' carries its
  // own quotes and is text, NULL is a null, 1099511627776 is an integer too wide for 32 bits.
  std::string sql = std::string("INSERT OR REPLACE INTO settings VALUES('") + key + "', 0, " + literal + ")";
  // Not a fatal check, so the connection is still closed when the insert fails.
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

WorldSettings OnDisk(const std::filesystem::path& dir, std::vector<SceneDef> build) {
  WorldSettings ws = test::Headless(std::move(build));
  ws.inMemorySettings = false;
  ws.dataDir = dir;
  return ws;
}

// Zero, NULL, text and a negative number all count as level 1, so the next level stored is 2.
TEST(StoredProgress, OutOfRangeLevelProgressOpensARealLevelAndTheNextNeverOverflows) {
  struct Case {
    const char* stored;
    int firstScene;       // 0: any level scene (the random phase)
    int64_t afterNext;
  } cases[] = {
      {"0", 1, 2},       {"NULL", 1, 2},        {"'seven'", 1, 2},         {"-7", 1, 2},
      {"2", 2, 3},       {"1099511627776", 0, INT_MAX}, {"2147483647", 0, INT_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("LevelProgress stored as ") + c.stored);
    // A new directory for each case keeps one case's row from reaching the next. It is declared
    // before the world, so it is destroyed after it.
    test::TempDir dir;
    StoreRaw(dir.path(), LevelLoader::LEVEL_PREF, c.stored);
    World world(OnDisk(dir.path(), test::SceneGame(3)));
    ASSERT_TRUE(world.LoadSceneNow(0));
    Frame(world);
    int scene = world.activeSceneIndex();
    // With three level scenes a stored 2 opens scene 2, while 2147483647 lies past the last one
    // and may open any of 1 to 3.
    if (c.firstScene) EXPECT_EQ(scene, c.firstScene);
    else EXPECT_TRUE(scene >= 1 && scene <= 3) << scene;
    EXPECT_EQ(test::LoadedMark(world), scene) << "the level scene is playing";
    LevelLoader::LoadNewLevel();
    Frame(world);
    // Adding one to INT_MAX would overflow an int, so the stored level stays at INT_MAX, and the
    // wider value is brought down to it as well.
    EXPECT_EQ(world.storedSettings().GetInt64(LevelLoader::LEVEL_PREF), c.afterNext);
    EXPECT_GE(world.activeSceneIndex(), 1);
  }
}

TEST(StoredProgress, OutOfRangeTemplateIndexClonesARealTemplate) {
  struct Case {
    const char* stored;
    int firstTemplate;  // 0 or more: that template; -1: a random one (1..count-1)
    // Unlike the level number above, the wide index is expected to stay in the store unchanged.
    int64_t afterNext;
  } cases[] = {{"-3", 0, 1}, {"NULL", 0, 1}, {"1099511627776", -1, 1099511627776}, {"2147483647", -1, INT_MAX}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("Level Idx Pref stored as ") + c.stored);
    test::TempDir dir;
    StoreRaw(dir.path(), LevelManager::SAVE_INDEX_PREF, c.stored);
    World world(OnDisk(dir.path(), {}));
    std::vector<Ref<Object>> templates;
    for (int i = 0; i < 3; ++i) {
      Object* t = world.CreateTemplate("Template " + std::to_string(i));
      // The mark is copied with the template, so the id found on the clone tells which template it
      // came from.
      t->AddComponent<test::LevelMark>()->id = i;
      templates.push_back(t);
    }
    // The build list is set only now because the templates need a world to be created in. The
    // lambda holds the vector by reference, so the vector must outlive the scene load.
    world.SetBuildList({test::BootScene(false), {"levels", [&](World& w, std::string&) {
                                                   w.CreateObject("Levels")->AddComponent<LevelManager>()->levelList =
                                                       templates;
                                                   return true;
                                                 }}});
    ASSERT_TRUE(world.LoadSceneNow(0));
    Frame(world);
    Frame(world);
    LevelManager* m = world.FindObjectOfType<LevelManager>();
    ASSERT_NE(m, nullptr);
    Transform* clone = m->transform()->Find(LevelManager::CLONE_NAME);
    ASSERT_NE(clone, nullptr) << "a template is cloned";
    int id = clone->gameObject()->GetComponent<test::LevelMark>()->id;
    if (c.firstTemplate >= 0) EXPECT_EQ(id, c.firstTemplate);
    else EXPECT_TRUE(id == 1 || id == 2) << id;
    m->LoadNewLevel();
    Frame(world);
    EXPECT_EQ(world.storedSettings().GetInt64(LevelManager::SAVE_INDEX_PREF), c.afterNext);
  }
}

}  // namespace
}  // namespace sm
