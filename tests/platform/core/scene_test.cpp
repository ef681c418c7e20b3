/*
 * Checks when scene loads take effect and what they leave alive. Worlds are built from a list of
 * SceneDefs whose functions create the objects, and LoadSceneNow switches at once while LoadScene
 * waits for the end of the Step. A scene whose build fails must not disturb the running one.
 */
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

// The count is static and carries over between tests, so a test that reads it resets it first.
struct Marker : Component {
  SM_COMPONENT(Marker, Component)
  static inline int awakes = 0;
  void Awake() override { ++awakes; }
};

// Build indices follow the list: 0 boot, 1 level1, 2 level2, 3 broken. The lambdas keep the bare
// name pointer, which is fine for these string literals.
std::vector<SceneDef> ThreeScenes() {
  auto make = [](const char* name) {
    return SceneDef{name, [name](World& w, std::string&) {
                      w.CreateObject(std::string(name) + "-root")->AddComponent<Marker>();
                      return true;
                    }};
  };
  std::vector<SceneDef> list{make("boot"), make("level1"), make("level2")};
  // Creates an object before failing, so a test can see that a partial build is thrown away.
  list.push_back({"broken", [](World& w, std::string& err) {
                    w.CreateObject("half-built");
                    err = "it broke";
                    return false;
                  }});
  return list;
}

TEST(Scenes, LoadHappensAfterTheFrameAndKeepsKeptObjects) {
  World world(test::Headless(ThreeScenes()));
  ASSERT_TRUE(world.LoadSceneNow(0));
  Object* keeper = world.CreateObject("keeper");
  // Without this the keeper would go with the boot scene, as boot-root does.
  world.DontDestroyOnLoad(keeper);
  Ref<Object> bootRoot = world.Find("boot-root");
  ASSERT_TRUE(bootRoot);
  world.LoadScene(2);
  EXPECT_EQ(world.activeSceneIndex(), 0) << "nothing changes before the end of the frame";
  EXPECT_TRUE(bootRoot);
  world.Step(0.01f);
  EXPECT_EQ(world.activeSceneIndex(), 2);
  EXPECT_EQ(world.activeSceneName(), "level2");
  EXPECT_FALSE(bootRoot);
  EXPECT_NE(world.Find("keeper"), nullptr);
  EXPECT_NE(world.Find("level2-root"), nullptr);
  EXPECT_EQ(world.SceneIndexOf("level1"), 1);
}

TEST(Scenes, BrokenSceneLeavesTheRunningOneAndBadIndexIsLogged) {
  World world(test::Headless(ThreeScenes()));
  ASSERT_TRUE(world.LoadSceneNow(1));
  LogCapture log;
  world.LoadScene(3);
  world.Step(0.01f);
  EXPECT_EQ(world.activeSceneIndex(), 1);
  EXPECT_NE(world.Find("level1-root"), nullptr);
  EXPECT_EQ(world.Find("half-built"), nullptr);
  EXPECT_EQ(log.Count("it broke"), 1);
  // The list has four entries, so 9 is out of range, and "nowhere" matches no name. Both requests
  // are logged and leave level1 running.
  world.LoadScene(9);
  world.LoadScene("nowhere");
  world.Step(0.01f);
  EXPECT_EQ(world.activeSceneIndex(), 1);
  EXPECT_EQ(log.Count("build index 9"), 1);
  EXPECT_EQ(log.Count("nowhere"), 1);
}

TEST(Scenes, ObjectsOfASceneAwakenTogetherAfterTheBuild) {
  Marker::awakes = 0;
  // Starts at -1 so that a build function that never ran can't pass for one that saw zero awakes.
  int awakesSeenDuringBuild = -1;
  std::vector<SceneDef> list{{"s", [&](World& w, std::string&) {
                                for (int i = 0; i < 3; ++i) w.CreateObject("o")->AddComponent<Marker>();
                                awakesSeenDuringBuild = Marker::awakes;
                                return true;
                              }}};
  World world(test::Headless(list));
  ASSERT_TRUE(world.LoadSceneNow(0));
  EXPECT_EQ(awakesSeenDuringBuild, 0);
  EXPECT_EQ(Marker::awakes, 3);
}

}  // namespace
}  // namespace sm
