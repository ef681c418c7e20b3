/*
 * Drives worlds of code-built scenes frame by frame with fed input and dispatched game events,
 * then reads back which panel shows, which level is loaded and what was stored. The first input
 * leads to LevelStart and the in-game panel, LevelComplete leads to the win panel after a delay,
 * and the controller's NextLevel and ResetLevel go on to the level loader or to bound callbacks.
 * Events reach their listeners inside Dispatch, while a requested scene load needs a step.
 * UIManager::instance and LevelLoader::level() are static, so each world here ends before the next
 * one is made.
 */
#include <gtest/gtest.h>

#include "PelluxRunTime/tween/tween_ext.h"
#include "game/flow/flow_types.h"
#include "game/hud/hud_types.h"
#include "game/flow/level_manager.h"
#include "game/flow/start_panel.h"
#include "game/flow/ui_safe_area.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/render/text.h"
#include "platform/render/ui/rect_transform.h"
#include "platform/services/analytics.h"
#include "platform/tween/tween_engine.h"
#include "tests/game/flow/flow_fixture.h"
#include "tests/game/flow/hud_fixture.h"

namespace sm {
namespace {

using TarvelGUI::UIController;
using TarvelGUI::UIManager;
using test::Showing;

constexpr float DT = 1.0f / 60.0f;

// Rounds to the nearest frame count: 1.65 s is 99 steps and 0.1 s is 6, which the tests around the
// win delay depend on.
void Seconds(World& w, float s) {
  for (int i = 0, n = int(s / DT + 0.5f); i < n; ++i) w.Step(DT);
}

/// A level scene with a HUD (and a LevelMark for the scene's number).
SceneDef HudScene(int id, test::HudOptions opt = {}) {
  // id and opt are captured by value: the builder runs after this function has returned, and again
  // each time the scene is reloaded.
  return {"level" + std::to_string(id), [id, opt](World& w, std::string&) {
            test::BuildHud(w, opt);
            w.CreateObject("Level " + std::to_string(id))->AddComponent<test::LevelMark>()->id = id;
            return true;
          }};
}

// input is a reference into world, so world has to stay declared before it: members are
// initialised in declaration order.
struct HudWorld {
  World world;
  InputSystem& input;
  // The comma expression puts the list into ws before ws is moved into the World. ws is a copy, so
  // a caller can open a second world from the same settings.
  explicit HudWorld(std::vector<SceneDef> list, WorldSettings ws = test::Headless())
      : world((ws.buildList = std::move(list), std::move(ws))), input(world.GetSystem<InputSystem>()) {}
  // Down and up fall in separate frames, so a Touch takes two steps and leaves the pointer
  // released, ready for a new press.
  void Touch() {
    input.Feed({InputEventType::PointerDown, KeyCode::None, {540, 900}});
    world.Step(DT);
    input.Feed({InputEventType::PointerUp, KeyCode::None, {540, 900}});
    world.Step(DT);
  }
  /// A component on a kept object whose listener counts dispatches of `e`.
  int* Count(GameEvent e) {
    // The object is kept across scene loads, so the count runs on through reloads. LevelMark
    // serves here just as a component to hang the listener on; its id stays -1.
    Object* o = world.CreateObject("Counter " + std::to_string(int(e)));
    world.DontDestroyOnLoad(o);
    auto* c = o->AddComponent<test::LevelMark>();
    // Each counter is its own heap object, so the pointer held by the listener and the caller
    // stays valid when counts grows.
    auto* n = new int(0);
    counts.emplace_back(n);
    TweenExt::Add(c, e, ActionFn([n] { ++*n; }));
    return n;
  }
  std::vector<std::unique_ptr<int>> counts;
};

TEST(UIController, StartPanelGivesWayToTheFirstTouchOrToLevelStart) {
  struct Case {
    bool hideOnTouch, listen;
    const char* afterTouch;
    const char* afterLevelStart;
  };
  // The second case separates the two triggers: with hideOnTouch off the touch leaves the start
  // panel up, and LevelStart then takes it down. With both off, neither does.
  const Case cases[] = {
      {true, false, "ingame", "ingame"},
      {false, true, "start", "ingame"},
      {false, false, "start", "start"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "hideStartPanelOnTouch " << c.hideOnTouch << ", listen " << c.listen);
    // CheckFirstInput is left out because it would turn the touch into a LevelStart, and the two
    // triggers could no longer be told apart.
    HudWorld h({HudScene(1, {.listenToGameEvent = c.listen, .hideStartPanelOnTouch = c.hideOnTouch,
                             .firstInput = false})});
    ASSERT_TRUE(h.world.LoadSceneNow(0));
    h.world.Step(DT);
    EXPECT_EQ(Showing(h.world), "start");
    h.Touch();
    EXPECT_EQ(Showing(h.world), c.afterTouch);
    TweenExt::Dispatch(nullptr, GameEvent::LevelStart);
    EXPECT_EQ(Showing(h.world), c.afterLevelStart);
  }

  // Once fired, later touches change nothing.
  HudWorld h({HudScene(1, {.listenToGameEvent = false, .firstInput = false})});
  ASSERT_TRUE(h.world.LoadSceneNow(0));
  h.Touch();
  // The controller clears its own option once the touch is used. Showing the start panel again by
  // hand makes a second hide visible, if one happened.
  EXPECT_FALSE(h.world.FindObjectOfType<UIController>()->hideStartPanelOnTouch);
  UIManager::instance->ShowStartPanel();
  h.Touch();
  EXPECT_EQ(Showing(h.world), "start");
}

TEST(CheckFirstInput, EachKindOfInputStartsTheLevelOncePerSceneLoad) {
  struct Case {
    const char* what;
    InputEvent press, release;
  };
  // The axis values 1, -1 and 0.5 show that either sign and a partial deflection count as input.
  const Case cases[] = {
      {"Confirm", {InputEventType::ButtonDown, {}, {}, 0, {}, 0, "Confirm"},
       {InputEventType::ButtonUp, {}, {}, 0, {}, 0, "Confirm"}},
      {"Shoulder", {InputEventType::AxisSet, {}, {}, 0, {}, 1, "Shoulder"},
       {InputEventType::AxisSet, {}, {}, 0, {}, 0, "Shoulder"}},
      {"Horizontal", {InputEventType::AxisSet, {}, {}, 0, {}, -1, "Horizontal"},
       {InputEventType::AxisSet, {}, {}, 0, {}, 0, "Horizontal"}},
      {"Vertical", {InputEventType::AxisSet, {}, {}, 0, {}, 0.5f, "Vertical"},
       {InputEventType::AxisSet, {}, {}, 0, {}, 0, "Vertical"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HudWorld h({HudScene(1)});
    // Registered before the load, so that a start in the level's very first frame would be counted
    // too.
    int* starts = h.Count(GameEvent::LevelStart);
    ASSERT_TRUE(h.world.LoadSceneNow(0));
    Seconds(h.world, 0.2f);
    EXPECT_EQ(*starts, 0) << "no input, no start";
    // Four presses per load must give one start, so the total equals the number of loads: 1, then
    // 2. The reload brings a fresh, enabled CheckFirstInput; the one that fired has disabled
    // itself.
    for (int load = 1; load <= 2; ++load) {
      for (int i = 0; i < 4; ++i) {  // input goes on over several frames
        h.input.Feed(c.press);
        h.world.Step(DT);
        h.input.Feed(c.release);
        h.world.Step(DT);
      }
      EXPECT_EQ(*starts, load);
      EXPECT_EQ(Showing(h.world), "ingame") << "the controller hears LevelStart";
      EXPECT_FALSE(h.world.FindObjectOfType<CheckFirstInput>()->enabled());
      h.world.LoadScene(0);
      h.world.Step(DT);
    }
    // Two starts were reported, one per load. The last reload at the end of the loop gets no input
    // and adds no line.
    const auto& lines = h.world.GetSystem<AnalyticsSystem>().pendingLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("\"event\":\"game_started\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("\"level\":\"\""), std::string::npos) << lines[0];
  }
}

TEST(UIController, WinPanelFollowsLevelCompleteAfterTheDelay) {
  HudWorld h({HudScene(1)});
  ASSERT_TRUE(h.world.LoadSceneNow(0));
  h.world.Step(DT);
  TweenExt::Dispatch(nullptr, GameEvent::LevelStart);
  TweenExt::Dispatch(nullptr, GameEvent::LevelComplete);
  EXPECT_EQ(Showing(h.world), "ingame") << "not at once";
  // 99 frames after the event the panel must still be waiting, and 6 more must bring it, so the
  // delay lies between 1.65 and 1.75 s.
  Seconds(h.world, 1.65f);
  EXPECT_EQ(Showing(h.world), "ingame");
  Seconds(h.world, 0.1f);
  EXPECT_EQ(Showing(h.world), "win");
  EXPECT_TRUE(UIManager::instance->whiteBG->activeSelf());
  EXPECT_FALSE(UIManager::instance->blackBG->activeSelf());

  // Failing has no delay: the panel is checked without a step. The win panel has to go down in the
  // same call, or Showing would answer "many".
  TweenExt::Dispatch(nullptr, GameEvent::LevelFail);
  EXPECT_EQ(Showing(h.world), "fail");
  EXPECT_TRUE(UIManager::instance->blackBG->activeSelf());
}

TEST(UIController, LeavingTheSceneWithinTheDelayDropsTheWinPanel) {
  HudWorld h({HudScene(1), test::MarkedScene(2)});
  ASSERT_TRUE(h.world.LoadSceneNow(0));
  // A manager that outlives the scene: if the delayed call survived the controller, it would show this win panel.
  LogCapture quiet;  // it has only a win panel, which it reports
  Object* keptRoot = h.world.CreateObject("Kept HUD");
  h.world.DontDestroyOnLoad(keptRoot);
  Object* keptWin = h.world.CreateObject("Kept Win", keptRoot->transform());
  // Hidden from the start, so that finding it active at the end could mean just one thing: the
  // delayed call still ran.
  keptWin->SetActive(false);
  auto* kept = keptRoot->AddComponent<UIManager>();
  kept->winPanel = keptWin;
  // Swapped in before the first step. The controller's own manager goes with the scene, and a late
  // call through it could not be observed.
  h.world.FindObjectOfType<UIController>()->mainManager = kept;
  h.world.Step(DT);

  TweenExt::Dispatch(nullptr, GameEvent::LevelComplete);
  // One second is well inside the delay. The two seconds after the load carry the clock past the
  // moment the panel would have appeared.
  Seconds(h.world, 1.0f);
  h.world.LoadScene(1);
  Seconds(h.world, 2.0f);
  EXPECT_EQ(test::LoadedMark(h.world), 2);
  EXPECT_FALSE(keptWin->activeSelf());
  EXPECT_EQ(TweenEngine::Of(h.world).liveCount(), 0) << "the delayed call ended with the controller's object";
}

TEST(UIController, ButtonsGoToTheLoaderOrOnlyToTheBoundEvents) {
  {
    HudWorld h({test::BootScene(), HudScene(1), HudScene(2)});
    ASSERT_TRUE(h.world.LoadSceneNow(0));
    Seconds(h.world, 0.1f);
    ASSERT_EQ(test::LoadedMark(h.world), 1);
    h.world.FindObjectOfType<UIController>()->NextLevel();
    h.world.Step(DT);
    EXPECT_EQ(test::LoadedMark(h.world), 2);
    EXPECT_EQ(LevelLoader::level(), 2);
    // A retry ends on the same scene number, so the number alone proves nothing. The Ref to the
    // old root turns empty once that object is destroyed, which shows that the scene was really
    // reloaded.
    Ref<Object> open = h.world.Find("Level 2");
    h.world.FindObjectOfType<UIController>()->ResetLevel();
    h.world.Step(DT);
    EXPECT_FALSE(open);
    EXPECT_EQ(test::LoadedMark(h.world), 2);
    EXPECT_EQ(LevelLoader::level(), 2) << "retry stores nothing";
  }
  {
    // With useLevelLoader off, the same two methods reach just the callbacks. One NextLevel and
    // two ResetLevel calls give the counts 1 and 2, so the callbacks are not mixed up and repeated
    // calls are not merged.
    HudWorld h({test::BootScene(), HudScene(1, {.useLevelLoader = false}), HudScene(2)});
    ASSERT_TRUE(h.world.LoadSceneNow(0));
    Seconds(h.world, 0.1f);
    auto* c = h.world.FindObjectOfType<UIController>();
    int next = 0, reset = 0;
    c->nextLevelCallback.AddListener([&] { ++next; });
    c->resetCallback.AddListener([&] { ++reset; });
    Ref<Object> open = h.world.Find("Level 1");
    c->NextLevel();
    c->ResetLevel();
    c->ResetLevel();
    h.world.Step(DT);
    EXPECT_EQ(next, 1);
    EXPECT_EQ(reset, 2);
    EXPECT_TRUE(open) << "no scene was loaded";
    // Tests for the key and not for a value: opening level 1 through boot must not have written it
    // either.
    EXPECT_FALSE(h.world.storedSettings().HasKey(LevelLoader::LEVEL_PREF));
  }
}

TEST(UIController, BoundToLevelManagerTheNextButtonAdvancesTheTemplate) {
  RegisterHudTypes();  // bound calls find their component type by name
  // The world opens with the boot scene alone because templates are created inside a world. The
  // full list, whose level scene needs them, is set afterwards and before the first load.
  HudWorld h({test::BootScene(false)});
  std::vector<Ref<Object>> templates;
  for (int i = 0; i < 3; ++i) {
    Object* t = h.world.CreateTemplate("Template " + std::to_string(i));
    t->AddComponent<test::LevelMark>()->id = i;
    templates.push_back(t);
  }
  // Boot comes without a LevelLoader here, so the launcher alone chooses the next scene and
  // LEVEL_PREF stays unwritten.
  std::vector<SceneDef> list{test::BootScene(false)};
  list.push_back({"levels", [&](World& w, std::string&) {
                    Object* levels = w.CreateObject("Levels");
                    levels->AddComponent<LevelManager>()->levelList = templates;
                    UIController* c = test::BuildHud(w, {.useLevelLoader = false});
                    // The target is named by component type and method as strings, the form in
                    // which content binds a button, so a rename in LevelManager breaks this at run
                    // time and not at compile time.
                    c->nextLevelCallback.calls.push_back({levels, "LevelManager", "LoadNewLevel", {}});
                    c->resetCallback.calls.push_back({levels, "LevelManager", "ReloadScene", {}});
                    return true;
                  }});
  h.world.SetBuildList(std::move(list));
  ASSERT_TRUE(h.world.LoadSceneNow(0));
  Seconds(h.world, 0.1f);
  // The id is copied along with the clone, so it tells which template is standing: 0, 1 or 2 in
  // list order, or -1 without a clone.
  auto level = [&] {
    Transform* clone = h.world.Find("Levels")->transform()->Find(LevelManager::CLONE_NAME);
    return clone ? clone->gameObject()->GetComponent<test::LevelMark>()->id : -1;
  };
  EXPECT_EQ(level(), 0);
  h.world.FindObjectOfType<UIController>()->NextLevel();
  Seconds(h.world, 0.05f);
  EXPECT_EQ(level(), 1);
  h.world.FindObjectOfType<UIController>()->ResetLevel();
  Seconds(h.world, 0.05f);
  EXPECT_EQ(level(), 1);
  // The saved index is zero-based: one NextLevel moved it from 0 to 1, and the reset left it
  // there.
  EXPECT_EQ(h.world.storedSettings().GetInt(LevelManager::SAVE_INDEX_PREF, 0), 1);
  EXPECT_FALSE(h.world.storedSettings().HasKey(LevelLoader::LEVEL_PREF));
}

TEST(Flow, AWonLevelSurvivesARestart) {
  // Declared before both worlds, so the folder outlives them and the second can read what the
  // first stored.
  test::TempDir dir;
  WorldSettings ws = test::Headless();
  ws.inMemorySettings = false;
  ws.dataDir = dir.path();
  std::vector<SceneDef> list{test::BootScene(), HudScene(1), HudScene(2), HudScene(3)};
  {
    HudWorld h(list, ws);
    ASSERT_TRUE(h.world.LoadSceneNow(0));
    Seconds(h.world, 0.1f);
    ASSERT_EQ(test::LoadedMark(h.world), 1);
    h.Touch();
    ASSERT_EQ(Showing(h.world), "ingame");
    TweenExt::Dispatch(nullptr, GameEvent::LevelComplete);  // what the level goal does when it is reached
    Seconds(h.world, 2.0f);
    ASSERT_EQ(Showing(h.world), "win");
    h.world.FindObjectOfType<UIController>()->NextLevel();
    h.world.Step(DT);
    ASSERT_EQ(test::LoadedMark(h.world), 2);
  }
  HudWorld again(list, ws);
  ASSERT_TRUE(again.world.LoadSceneNow(0));
  // The first step lets boot ask for the stored level and loads it.
  again.world.Step(DT);
  again.world.Step(DT);  // the level scene's HUD starts
  EXPECT_EQ(again.world.activeSceneIndex(), 2);
  EXPECT_EQ(Showing(again.world), "start");
  TweenExt::Dispatch(nullptr, GameEvent::LevelStart);
  EXPECT_EQ(test::LevelCaption(again.world), "LEVEL 2");
}

TEST(LevelNumberText, ShowsTheProgressNotTheScene) {
  {
    HudWorld h({test::BootScene(), HudScene(1), HudScene(2)});
    // 7 is more than the two level scenes in the list, so a caption taken from the loaded scene's
    // index could not read LEVEL 7.
    h.world.storedSettings().SetInt(LevelLoader::LEVEL_PREF, 7);
    ASSERT_TRUE(h.world.LoadSceneNow(0));
    Seconds(h.world, 0.1f);
    // The caption sits inside the in-game panel, which LevelStart brings up.
    TweenExt::Dispatch(nullptr, GameEvent::LevelStart);
    EXPECT_EQ(test::LevelCaption(h.world), "LEVEL 7");
  }

  HudWorld alone({test::BootScene(), HudScene(1), HudScene(2)});
  // Boot is skipped, so no loader runs in this world. Boot has index 0, which makes index 2 the
  // scene called level2.
  ASSERT_TRUE(alone.world.LoadSceneNow(2));
  alone.world.Step(DT);
  TweenExt::Dispatch(nullptr, GameEvent::LevelStart);
  EXPECT_EQ(test::LevelCaption(alone.world), "LEVEL 2") << "a scene opened on its own shows its build index";
}

TEST(StartPanel, TheHandSlidesOverAndOverThroughOneHandle) {
  World world(test::Headless());
  Object* panel = world.CreateObject("StartPanel");
  Object* hand = world.CreateObject("Hand", panel->transform());
  Object* end = world.CreateObject("HandEnd", panel->transform());
  end->transform()->SetPosition({10, 0, 0});
  // The panel is inactive while the component is added and its fields are set. Activating it
  // afterwards starts the tween with hand and end point already known.
  panel->SetActive(false);
  auto* sp = panel->AddComponent<TarvelGUI::StartPanel>();
  sp->hand = hand->transform();
  sp->handEndPos = end->transform();
  panel->SetActive(true);
  ASSERT_TRUE(sp->handTween.isTweening());

  Seconds(world, 0.5f);
  // Half of a one-second pass from 0 to 10: sin(pi/4) gives 7.07. The tolerance is a little over
  // one frame's movement.
  EXPECT_NEAR(hand->transform()->position().x, 10 * std::sin(0.25f * 3.14159265f), 0.3f) << "ease-out-sine";
  Seconds(world, 0.75f);
  // At 1.25 s the second pass is a quarter done: sin(pi/8) gives 3.83. A hand sliding back from 10
  // would still be near 9.2.
  EXPECT_NEAR(hand->transform()->position().x, 10 * std::sin(0.125f * 3.14159265f), 0.5f)
      << "the second pass starts again from the start point";

  // The handle is copied, because waking the panel again puts a new tween into handTween. The old
  // one has to be dead and one tween live, or two would pull at the same hand.
  TweenID first = sp->handTween;
  panel->SetActive(false);
  panel->SetActive(true);
  EXPECT_FALSE(first.isTweening());
  EXPECT_TRUE(sp->handTween.isTweening());
  EXPECT_EQ(TweenEngine::Of(world).liveCount(), 1);

  Object* caption = world.CreateObject("Caption", panel->transform());
  Object* shadow = world.CreateObject("Shadow", panel->transform());
  sp->text1 = caption->AddComponent<Text>();
  sp->text2 = shadow->AddComponent<Text>();
  sp->text = "Drag to aim";
  // Called by hand, because the two captions were assigned after the panel had woken.
  sp->SetText();
  EXPECT_EQ(sp->text1->text, "Drag to aim");
  EXPECT_EQ(sp->text2->text, "Drag to aim");
}

TEST(UISafeArea, AnchorsFollowTheSafeAreaAndOnlyChangesReapply) {
  World world(test::Headless());
  InputSystem& input = world.GetSystem<InputSystem>();
  input.SetScreenSize(1080, 1920);
  input.SetSafeArea({0, 0, 1080, 1800});
  Object* o = world.CreateObject("SafeArea");
  auto* rt = o->AddComponent<RectTransform>();
  // Size and offset start away from zero, so the checks below can see that applying the area
  // clears both.
  rt->SetSizeDelta({300, 200});
  rt->SetAnchoredPosition({12, 34});
  // No step follows: adding the component applies the area at once. The top anchor is 1800 / 1920
  // = 0.9375.
  auto* safe = o->AddComponent<UISafeArea>();
  EXPECT_EQ(rt->anchorMin(), Vec2(0, 0));
  EXPECT_EQ(rt->anchorMax(), Vec2(1, 0.9375f));
  EXPECT_EQ(rt->sizeDelta(), Vec2(0));
  EXPECT_EQ(rt->anchoredPosition(), Vec2(0));
  EXPECT_EQ(safe->m_currentArea, (PixelRect{0, 0, 1080, 1800}));

  // An anchor no safe area would give here serves as a marker. It survives as long as the
  // component takes the area for unchanged.
  rt->SetAnchorMin({0.2f, 0.2f});
  safe->SetEnabled(false);
  safe->SetEnabled(true);
  EXPECT_EQ(rt->anchorMin(), Vec2(0.2f, 0.2f)) << "the same area again changes nothing";
  safe->Apply(true);
  EXPECT_EQ(rt->anchorMin(), Vec2(0, 0)) << "unless forced";

  struct Case {
    bool left, right, top, bottom;
    Vec2 min, max;
  };
  // In fractions of 1080 x 1920: left 54 / 1080 = 0.05, right (54 + 972) / 1080 = 0.95, bottom 96
  // / 1920 = 0.05, top (96 + 1728) / 1920 = 0.95. An ignored edge goes to 0 or 1 and leaves the
  // other three alone.
  const PixelRect notch{54, 96, 972, 1728};  // 5% in from the sides, 5% from the bottom, 5% from the top
  const Case cases[] = {
      {false, false, false, false, {0.05f, 0.05f}, {0.95f, 0.95f}},
      {true, false, false, false, {0, 0.05f}, {0.95f, 0.95f}},
      {false, true, false, false, {0.05f, 0.05f}, {1, 0.95f}},
      {false, false, true, false, {0.05f, 0.05f}, {0.95f, 1}},
      {false, false, false, true, {0.05f, 0}, {0.95f, 0.95f}},
  };
  for (const Case& c : cases) {
    safe->m_ignoreLeft = c.left;
    safe->m_ignoreRight = c.right;
    safe->m_ignoreTop = c.top;
    safe->m_ignoreBottom = c.bottom;
    // Forced, because the rectangle is the same in each case and would otherwise count as
    // unchanged after the first.
    safe->ApplyFrom(notch, true);
    EXPECT_NEAR(rt->anchorMin().x, c.min.x, 1e-5f);
    EXPECT_NEAR(rt->anchorMin().y, c.min.y, 1e-5f);
    EXPECT_NEAR(rt->anchorMax().x, c.max.x, 1e-5f);
    EXPECT_NEAR(rt->anchorMax().y, c.max.y, 1e-5f);
  }

  // Without a UI rect nothing is applied.
  Object* bare = world.CreateObject("Bare");
  // The area is not remembered either: m_currentArea keeps its empty default.
  auto* none = bare->AddComponent<UISafeArea>();
  EXPECT_EQ(none->RectTransform(), nullptr);
  EXPECT_EQ(none->m_currentArea, PixelRect{});
}

}  // namespace
}  // namespace sm
