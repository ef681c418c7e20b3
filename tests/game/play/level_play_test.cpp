// A whole level of the shipped game played headless with scripted touch input, from the boot scene to the next
// level: start panel -> first input -> LevelStart -> aim, fire, merge ... -> goal -> LevelComplete -> win panel
// 1.7 s later -> "Next" -> level 2, with the progress stored.
#include <gtest/gtest.h>

#include "PelluxRunTime/input/drag.h"
#include "PelluxRunTime/tween/tween_ext.h"
#include "game/flow/level_loader.h"
#include "game/flow/ui_manager.h"
#include "game/hud/card_ui.h"
#include "game/play/ball_launcher.h"
#include "game/play/soft_ball.h"
#include "game/play/soft_ball_manager.h"
#include "game/play/unlock_goal.h"
#include "platform/render/text.h"
#include "platform/render/ui/rect_transform.h"
#include "platform/services/analytics.h"
#include "tests/game/play/content_fixture.h"

namespace sm {
namespace {

using TarvelGUI::UIManager;
constexpr float DT = 1.0f / 60.0f;

/// Hears the level's events on an object kept across scene loads.
struct LevelEvents : Component {
  SM_COMPONENT(LevelEvents, Component)
  int started = 0, merged = 0, complete = 0;
  double completedAt = -1;
  void Awake() override {
    TweenExt::Add(this, GameEvent::LevelStart, [this](GameEventArgs) { ++started; });
    TweenExt::Add(this, GameEvent::BallMerged, [this](GameEventArgs) { ++merged; });
    TweenExt::Add(this, GameEvent::LevelComplete, [this](GameEventArgs) {
      if (complete++ == 0) completedAt = world().clock().time;
    });
  }
};

class LevelFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    // The boot scene and the ten level scenes, in build order.
    std::vector<SceneDef> build{content::SceneFromFile(test::CONTENT, "scenes/boot.json")};
    for (int i = 1; i <= 10; ++i) {
      char file[40];
      std::snprintf(file, sizeof file, "scenes/level_%02d.json", i);
      build.push_back(content::SceneFromFile(test::CONTENT, file));
    }
    world = test::ContentWorld(std::move(build));
    input = &world->GetSystem<InputSystem>();
    Object* kept = world->CreateObject("Level Events");
    world->DontDestroyOnLoad(kept);
    events = kept->AddComponent<LevelEvents>();
  }
  Object* Hud(std::string_view path) {
    Object* hud = world->Find("HUD");
    Transform* t = hud ? hud->transform()->Find(path) : nullptr;
    return t ? t->gameObject() : nullptr;
  }
  bool Showing(std::string_view panel) {
    Object* o = Hud(std::string("SafeArea/") + std::string(panel));
    return o && o->activeInHierarchy();
  }
  void Touch(InputEventType type, Vec2 at) { input->Feed({type, KeyCode::None, at}); }
  void Frames(int n) { test::Run(*world, n, DT); }
  /// A finger goes down, slides so the aim moves to slide ratio `aim`, and lifts: the launcher fires on the lift.
  void DragAndRelease(float aim) {
    const Vec2 start{540, 700};
    Touch(InputEventType::PointerDown, start);
    Frames(2);
    const float dx = (aim - GameInput::Drag::x()) / GameInput::Drag::instance()->moveFactor * 1080.0f;
    Touch(InputEventType::PointerMove, start + Vec2(dx, 0));
    Frames(6);
    Touch(InputEventType::PointerUp, start + Vec2(dx, 0));
    Frames(1);
  }
  /// The screen centre of a HUD element (pixels, bottom-left origin).
  Vec2 ScreenCentre(Object* o) {
    Vec3 c[4];
    o->GetComponent<RectTransform>()->GetWorldCorners(c);
    return Vec2(c[0] + c[2]) * 0.5f;
  }

  std::unique_ptr<World> world;
  InputSystem* input = nullptr;
  LevelEvents* events = nullptr;
};

TEST_F(LevelFlow, TheFirstLevelIsPlayedThroughToTheNextOne) {
  LogCapture log;
  ASSERT_TRUE(world->LoadSceneNow(0));
  Frames(3);
  ASSERT_EQ(world->activeSceneName(), "level_01");
  EXPECT_TRUE(Showing("StartPanel"));
  EXPECT_FALSE(Showing("InGamePanel"));
  ASSERT_NE(UnlockGoal::instance.get(), nullptr);
  EXPECT_EQ(Hud("SafeArea/InGamePanel/GoalPill/GoalNumber")->GetComponent<Text>()->text, "8") << "MAKE 8";
  ASSERT_EQ(SoftBallManager::instance->transform()->childCount(), 1) << "one ball already in play";

  // The first touch starts the level (and its release fires the first ball).
  DragAndRelease(0.5f);
  EXPECT_EQ(events->started, 1);
  EXPECT_TRUE(Showing("InGamePanel"));
  EXPECT_FALSE(Showing("StartPanel"));
  EXPECT_EQ(world->GetSystem<AnalyticsSystem>().pendingLines().size(), 1u) << "game started";

  // Aim and fire until the goal is made: shots sweep across the tray, one per cool-down.
  const float sweep[] = {0.5f, 0.42f, 0.58f, 0.5f, 0.35f, 0.65f, 0.5f, 0.46f, 0.54f};
  int shots = 1;
  for (; shots < 60 && events->complete == 0; ++shots) {
    Frames(55);
    if (events->complete) break;
    DragAndRelease(sweep[shots % 9]);
  }
  ASSERT_EQ(events->complete, 1) << "no goal after " << shots << " shots and " << events->merged << " merges";
  EXPECT_GE(events->merged, 3) << "2 + 2, 2 + 2, then 4 + 4";
  EXPECT_EQ(UIManager::totalScore, 1500.0f);
  EXPECT_EQ(UIManager::totalStar, 3.0f);
  // The confetti follows the winning ball's flash.
  while (world->clock().time < events->completedAt + UnlockGoal::GOAL_FLASH_SECONDS + 0.05) Frames(1);
  ASSERT_NE(world->Find("Confetti"), nullptr);
  EXPECT_TRUE(world->Find("Confetti")->activeSelf());
  std::vector<BallLauncher*> launchers;
  world->FindObjectsOfType(launchers, true);
  ASSERT_EQ(launchers.size(), 1u);
  EXPECT_FALSE(launchers[0]->enabled()) << "no more turns";

  // The win panel comes 1.7 s after the completion.
  while (world->clock().time < events->completedAt + 1.6) Frames(1);
  EXPECT_FALSE(Showing("WinPanel"));
  while (world->clock().time < events->completedAt + 1.8) Frames(1);
  ASSERT_TRUE(Showing("WinPanel"));
  EXPECT_TRUE(Hud("WhiteBG")->activeSelf());
  // The card's widgets live in the HUD template (game/flow's file): the card must be there and show the score.
  Object* cardObject = Hud("SafeArea/WinPanel/Card");
  ASSERT_NE(cardObject, nullptr);
  auto* card = cardObject->GetComponent<TarvelGUI::CardUI>();
  ASSERT_NE(card, nullptr) << "the win card has no CardUI";
  ASSERT_TRUE(card->scoreLabel);
  EXPECT_EQ(card->scoreLabel->text, "SCORE 1500");
  Frames(60);

  // "Next", tapped where it is drawn.
  const Vec2 next = ScreenCentre(Hud("SafeArea/WinPanel/Card/NextButton"));
  Touch(InputEventType::PointerDown, next);
  Frames(1);
  Touch(InputEventType::PointerUp, next);
  Frames(3);
  EXPECT_EQ(world->activeSceneName(), "level_02");
  EXPECT_EQ(world->storedSettings().GetInt(LevelLoader::LEVEL_PREF, 1), 2);
  EXPECT_TRUE(Showing("StartPanel")) << "the next level opens on its start panel";
  ASSERT_NE(UnlockGoal::instance.get(), nullptr);
  EXPECT_EQ(UnlockGoal::instance->targetGoal, 4);
  EXPECT_EQ(log.Count("failed to load"), 0);
}

}  // namespace
}  // namespace sm
