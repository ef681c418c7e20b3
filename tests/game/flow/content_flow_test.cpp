// The shipped content: the build list, the boot scene, the HUD template and the template-game variant, played
// through their own buttons.
#include <gtest/gtest.h>

#include "PelluxRunTime/tween/tween_ext.h"
#include "game/flow/level_loader.h"
#include "game/flow/level_manager.h"
#include "game/flow/start_panel.h"
#include "game/flow/ui_controller.h"
#include "game/startup/startup.h"
#include "platform/content/content.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/render/text.h"
#include "platform/render/ui/button.h"
#include "platform/services/analytics.h"
#include "tests/game/flow/hud_fixture.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

using TarvelGUI::UIManager;
using test::Showing;

constexpr float DT = 1.0f / 60.0f;
const std::filesystem::path CONTENT = std::filesystem::path(SM_SOURCE_DIR) / "content";

// Rounds to whole frames instead of truncating, so float error cannot drop one: 0.1 s gives 6
// steps, 1.8 s gives 108.
void Seconds(World& w, float s) {
  for (int i = 0, n = int(s / DT + 0.5f); i < n; ++i) w.Step(DT);
}

// start_ outlives the single world: UseBuildList applies the same start-up to the world it builds
// in place of SetUp's. input points into the current world, so it has to be fetched again whenever
// world is replaced.
class ShippedContent : public ::testing::Test {
 protected:
  // The shipped boot scene before two HUD-only levels, or a shipped list, after the game's start-up.
  void SetUp() override {
    Result<GameStart> start = StartGame(CONTENT);
    ASSERT_TRUE(start) << start.error();
    start_ = *start;
    // The third argument gives the demo scenes the names level1 and level2 that the tests look
    // for. Their order is their build index: boot is 0, so the levels are 1 and 2, the numbers
    // stored under LEVEL_PREF.
    std::vector<SceneDef> list{content::SceneFromFile(CONTENT, "scenes/boot.json"),
                               content::SceneFromFile(CONTENT, "scenes/hud_demo_1.json", "level1"),
                               content::SceneFromFile(CONTENT, "scenes/hud_demo_2.json", "level2")};
    world = std::make_unique<World>(test::Headless(std::move(list)));
    start_.ApplyTo(*world);
    input = &world->GetSystem<InputSystem>();
  }
  GameStart start_;
  // Replaces SetUp's world. A failed ASSERT leaves just this helper, with the old world and input
  // still in place; the calling test goes on.
  void UseBuildList(const std::string& file) {
    auto list = content::LoadBuildList(CONTENT, file);
    ASSERT_TRUE(list.ok()) << list.error();
    world.reset();
    world = std::make_unique<World>(test::Headless(std::move(list.value())));
    start_.ApplyTo(*world);
    input = &world->GetSystem<InputSystem>();
  }
  /// The object at a "/" path from a root, or nullptr.
  Object* At(std::string_view root, std::string_view path = {}) {
    Object* r = world->Find(root);
    if (!r || path.empty()) return r;
    Transform* t = r->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
  }
  // Calls the button component directly, without a pointer event, so it exercises what the button
  // is bound to and not whether a touch would hit it. The path starts below the HUD root.
  void Click(std::string_view path) {
    Object* o = At("HUD", path);
    ASSERT_NE(o, nullptr) << path;
    o->GetComponent<Button>()->Click();
  }
  // Press and release get a frame each, so the press is seen while down and the next Confirm
  // counts as a new one.
  void Confirm() {
    input->Feed({InputEventType::ButtonDown, {}, {}, 0, {}, 0, "Confirm"});
    world->Step(DT);
    input->Feed({InputEventType::ButtonUp, {}, {}, 0, {}, 0, "Confirm"});
    world->Step(DT);
  }
  std::unique_ptr<World> world;
  InputSystem* input = nullptr;
};

TEST_F(ShippedContent, TheFlowFilesPassTheContentCheck) {
  // Other modules' files are checked by their own tests; these are the ones this module ships.
  const char* ours[] = {"build.json", "build_templates.json", "scenes/boot.json", "scenes/hud_demo_",
                        "scenes/level_manager_demo.json", "templates/hud.json", "templates/levels/"};
  // Names are matched as substrings: scenes/hud_demo_ covers both demos, templates/levels/ a whole
  // folder.
  for (const std::string& line : content::CheckContent(CONTENT))
    for (const char* f : ours) EXPECT_EQ(line.find(f), std::string::npos) << line;
}

TEST_F(ShippedContent, BootOpensLevelOneWhoseHudPlaysThroughToTheNextLevel) {
  ASSERT_EQ(world->SceneIndexOf("boot"), 0);
  LogCapture log;
  ASSERT_TRUE(world->LoadSceneNow(0));
  // Six frames: the boot scene has to start, ask for level 1 and have it loaded, and then its HUD
  // has to start.
  Seconds(*world, 0.1f);
  ASSERT_EQ(world->activeSceneName(), "level1");
  EXPECT_EQ(log.Count("failed to load"), 0);
  EXPECT_EQ(Showing(*world), "start");
  auto* panel = At("HUD", "SafeArea/StartPanel")->GetComponent<TarvelGUI::StartPanel>();
  EXPECT_TRUE(panel->handTween.isTweening()) << "the hand slides";
  // Between its laid-out rest point and end point on the reference screen (1080 x 1920): x 300 -> 780, y 700.
  Seconds(*world, 0.5f);
  Vec3 hand = panel->hand->position();
  EXPECT_GT(hand.x, 400);
  EXPECT_LT(hand.x, 780);
  EXPECT_NEAR(hand.y, 700, 1);
  EXPECT_EQ(panel->text1->text, panel->text);

  Confirm();
  EXPECT_EQ(Showing(*world), "ingame");
  EXPECT_EQ(At("HUD", "SafeArea/InGamePanel/LevelPill/LevelText")->GetComponent<Text>()->text, "LEVEL 1");
  EXPECT_EQ(world->GetSystem<AnalyticsSystem>().pendingLines().size(), 1u);

  // No level is played here, so the totals are set by hand. They are static and belong to no
  // world.
  UIManager::totalScore = 2500;
  UIManager::totalStar = 3;
  TweenExt::Dispatch(nullptr, GameEvent::LevelComplete);
  // Longer than the win panel's delay, which hud_flow_test.cpp places between 1.65 and 1.75 s.
  Seconds(*world, 1.8f);
  EXPECT_EQ(Showing(*world), "win");
  EXPECT_TRUE(At("HUD", "WhiteBG")->activeSelf());

  Click("SafeArea/WinPanel/Card/RetryButton");
  world->Step(DT);
  EXPECT_EQ(world->activeSceneName(), "level1");
  EXPECT_EQ(world->storedSettings().GetInt(LevelLoader::LEVEL_PREF, 1), 1);
  // Gives the reloaded HUD a frame to start before the next event is sent. No Confirm follows this
  // time: the level is completed without having been started.
  world->Step(DT);
  TweenExt::Dispatch(nullptr, GameEvent::LevelComplete);
  Seconds(*world, 1.8f);
  Click("SafeArea/WinPanel/Card/NextButton");
  world->Step(DT);
  EXPECT_EQ(world->activeSceneName(), "level2");
  EXPECT_EQ(world->storedSettings().GetInt(LevelLoader::LEVEL_PREF, 1), 2);
  EXPECT_EQ(log.Count("skipped"), 0) << "every bound call found its method";
}

TEST_F(ShippedContent, TheTemplateGameAdvancesThroughItsOwnButtons) {
  UseBuildList("build_templates.json");
  // Boot opens the scene whose build index is stored here. This has to follow UseBuildList, which
  // replaces the world and its settings, and precede the load, which reads the value.
  world->storedSettings().SetInt(LevelLoader::LEVEL_PREF, world->SceneIndexOf("level_manager_demo"));
  ASSERT_TRUE(world->LoadSceneNow(0));
  Seconds(*world, 0.1f);
  ASSERT_EQ(world->activeSceneName(), "level_manager_demo");
  // Looks the clone up anew on each call, because moving to another template replaces it. "none"
  // stands for a missing clone or one without a caption.
  auto level = [&]() -> std::string {
    Object* clone = At("Levels", LevelManager::CLONE_NAME);
    Text* caption = clone ? clone->GetComponentInChildren<Text>(true) : nullptr;
    return caption ? caption->text : "none";
  };
  auto win = [&] {
    Confirm();
    TweenExt::Dispatch(nullptr, GameEvent::LevelComplete);
    Seconds(*world, 1.8f);
    ASSERT_EQ(Showing(*world), "win");
  };
  EXPECT_EQ(level(), "TEMPLATE LEVEL A");
  const char* expected[] = {"TEMPLATE LEVEL B", "TEMPLATE LEVEL C"};
  for (const char* want : expected) {
    win();
    Click("SafeArea/WinPanel/Card/NextButton");
    Seconds(*world, 0.05f);
    EXPECT_EQ(level(), want);
  }
  // The third win is followed by Retry, not Next. Three wins and two Next clicks leave the saved
  // index at 2, the zero-based place of template C, so it is the button that advances and not the
  // win.
  win();
  Click("SafeArea/WinPanel/Card/RetryButton");
  Seconds(*world, 0.05f);
  EXPECT_EQ(level(), "TEMPLATE LEVEL C") << "retry replays the same template";
  EXPECT_EQ(world->storedSettings().GetInt(LevelManager::SAVE_INDEX_PREF, 0), 2);
  EXPECT_EQ(world->storedSettings().GetInt(LevelLoader::LEVEL_PREF, 0), world->SceneIndexOf("level_manager_demo"))
      << "the template game's buttons never touch the scene progress";
}

}  // namespace
}  // namespace sm
