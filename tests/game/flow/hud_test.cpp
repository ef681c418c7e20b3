/*
 * Checks that the UI manager shows one panel with its matching background and handles its static
 * totals and instance. The fixture builds bare objects for the panels and reads their active flags
 * back as a six-character string, which the tests compare with expected rows. Panel operations are
 * called directly on the manager, while start-up and the removal of an older manager need a world
 * step.
 */
#include <gtest/gtest.h>

#include "game/flow/ui_manager.h"
#include "platform/core/object.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

using TarvelGUI::UIManager;

/// A HUD object with the four panels and two backgrounds as children.
struct Hud {
  // Declared first because the initialisers below create their objects in it, and members
  // initialise in declaration order.
  World world{test::Headless()};
  Object* root = world.CreateObject("HUD");
  Object* start = world.CreateObject("Start", root->transform());
  Object* inGame = world.CreateObject("InGame", root->transform());
  Object* win = world.CreateObject("Win", root->transform());
  Object* fail = world.CreateObject("Fail", root->transform());
  Object* white = world.CreateObject("WhiteBG", root->transform());
  Object* black = world.CreateObject("BlackBG", root->transform());
  UIManager* manager = nullptr;

  // Wires the same six objects whatever object the component sits on, so a second manager competes
  // for the same panels.
  UIManager* AddManager(Object* on) {
    auto* m = on->AddComponent<UIManager>();
    m->startPanel = start;
    m->inGamePanel = inGame;
    m->winPanel = win;
    m->failPanel = fail;
    m->whiteBG = white;
    m->blackBG = black;
    return m;
  }
  Hud() { manager = AddManager(root); }

  /// Active flags as a string: start, in-game, win, fail, white, black.
  std::string State() const {
    std::string s;
    for (Object* o : {start, inGame, win, fail, white, black}) s += o->activeSelf() ? '1' : '0';
    return s;
  }
};

TEST(UIManager, PanelTable) {
  struct Case {
    void (UIManager::*op)();
    const char* name;
    const char* state;  // start, in-game, win, fail, white, black
  };
  const Case cases[] = {
      {&UIManager::ShowStartPanel, "ShowStartPanel", "100000"},
      {&UIManager::ShowInGamePanel, "ShowInGamePanel", "010000"},
      {&UIManager::ShowWinPanel, "ShowWinPanel", "001010"},
      {&UIManager::ShowFailPanel, "ShowFailPanel", "000101"},
  };
  Hud h;
  // Every operation from every other one's state: each leaves exactly its own row of the table.
  for (const Case& from : cases)
    for (const Case& to : cases) {
      (h.manager->*from.op)();
      (h.manager->*to.op)();
      // For example, win then start must turn "001010" into "100000", which fails if the white
      // background is left on.
      EXPECT_EQ(h.State(), to.state) << from.name << " then " << to.name;
    }
  // The loop ends on the fail row, so black is already on here and must stay on. Characters 4 and
  // 5 are the backgrounds.
  h.manager->ShowBlackBG();
  EXPECT_EQ(h.State().substr(4), "01");
  h.manager->ShowWhiteBG();
  EXPECT_EQ(h.State().substr(4), "10");
  h.manager->HideBG();
  EXPECT_EQ(h.State().substr(4), "00");
}

TEST(UIManager, StartsOnTheStartPanelWithClearedTotalsAndTheNewestWins) {
  Hud h;
  // Dirty values go in before the first step, so the zeros below can only come from the manager
  // starting.
  UIManager::totalScore = 2500;
  UIManager::totalStar = 3;
  h.world.Step(0.016f);
  EXPECT_EQ(h.State(), "100000");
  EXPECT_EQ(UIManager::totalScore, 0);
  EXPECT_EQ(UIManager::totalStar, 0);
  EXPECT_EQ(UIManager::instance, h.manager);

  UIManager::totalScore = 1000;
  h.manager->ClearData();
  EXPECT_EQ(UIManager::totalScore, 0);

  Object* other = h.world.CreateObject("HUD 2");
  UIManager* newer = h.AddManager(other);
  // The newer manager takes over as soon as it is added, while the older one goes during the next
  // step.
  EXPECT_EQ(UIManager::instance, newer);
  // A Ref turns false once its component is gone, whereas the raw pointer in the fixture would
  // dangle.
  Ref<UIManager> older = h.manager;
  h.world.Step(0.016f);
  EXPECT_FALSE(older) << "the older manager component is removed";
  EXPECT_NE(h.world.Find("HUD"), nullptr) << "but not its object";
}

}  // namespace
}  // namespace sm
