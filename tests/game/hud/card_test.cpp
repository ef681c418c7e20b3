// The win card: its score line, its stars popping in after their delays, the fly-in, and replays on re-enable.
#include <gtest/gtest.h>

#include "game/flow/ui_manager.h"
#include "game/hud/card_ui.h"
#include "game/hud/star_ui.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/render/text.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

using TarvelGUI::CardUI;
using TarvelGUI::StarUI;
using TarvelGUI::UIManager;
// Builds a win card with a score label and star slots, switches it on, and checks its look at
// chosen moments of the animation. The score and star totals are static in UIManager and are read
// when the card is enabled, so a test sets them before SetActive(true). They also outlast a single
// test, which is why each test that enables the card sets the totals it depends on. Time moves
// only through Seconds, so checks placed right after enabling see the start state.
constexpr float DT = 1.0f / 60.0f;

struct CardScene {
  World world{test::Headless()};
  Object* card = nullptr;
  CardUI* ui = nullptr;
  Text* score = nullptr;
  std::vector<StarUI*> stars;

  explicit CardScene(int slots) {
    // The card's start height follows from this screen height: -2 * 1920.
    world.GetSystem<InputSystem>().SetScreenSize(1080, 1920);
    card = world.CreateObject("Card");
    card->SetActive(false);  // as on the win panel until it is shown
    score = world.CreateObject("Score", card->transform())->AddComponent<Text>();
    ui = card->AddComponent<CardUI>();
    ui->endPos = {5, 5, 5};  // whatever the editor held: the card rests at zero
    ui->scoreLabel = score;
    for (int i = 0; i < slots; ++i) {
      Object* slot = world.CreateObject("Star" + std::to_string(i), card->transform());
      Object* core = world.CreateObject("Core", slot->transform());
      auto* star = slot->AddComponent<StarUI>();
      star->starCore = core->transform();
      stars.push_back(star);
      ui->stars.push_back(star);
    }
  }
  // Adding 0.5 rounds to the nearest whole frame; plain truncation could lose a frame when the
  // division lands just under a whole number.
  void Seconds(float s) { test::Run(world, int(s / DT + 0.5f), DT); }
  // The star's core is what gets scaled, not its slot: 0 is hidden and 1 is fully popped in.
  [[nodiscard]] float Scale(int i) const { return stars[size_t(i)]->starCore->localScale().x; }
};

// Whole scores show no decimal point, and a fraction keeps just the digits it needs.
TEST(CardUITest, TheScoreLineUsesTheShortestForm) {
  EXPECT_EQ(CardUI::ScoreText(1500), "SCORE 1500");
  EXPECT_EQ(CardUI::ScoreText(0), "SCORE 0");
  EXPECT_EQ(CardUI::ScoreText(5000), "SCORE 5000");
  EXPECT_EQ(CardUI::ScoreText(2.5f), "SCORE 2.5");
}

TEST(CardUITest, ThreeStarsOfFivePopInAfterTheirDelayAndTheCardFliesIn) {
  CardScene s(5);
  UIManager::totalScore = 1500;
  UIManager::totalStar = 3;
  s.card->SetActive(true);
  EXPECT_EQ(s.score->text, "SCORE 1500");
  EXPECT_EQ(s.ui->endPos, Vec3(0));
  EXPECT_EQ(s.card->transform()->localPosition(), Vec3(0, -2 * 1920, 0)) << "starts far below the screen";
  s.Seconds(0.35f);
  EXPECT_NEAR(glm::length(s.card->transform()->localPosition()), 0, 1e-3f) << "at rest after 0.3 s";
  for (int i = 0; i < 5; ++i) EXPECT_EQ(s.Scale(i), 0.0f) << "hidden before the delay, slot " << i;
  // 0.35 s have already run, so this brings the clock to 1.15 s, 0.45 s past the 0.7 s mark.
  s.Seconds(0.7f + 0.45f - 0.35f);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(s.Scale(i), 1.0f, 1e-4f) << "popped in, slot " << i;
  for (int i = 3; i < 5; ++i) EXPECT_EQ(s.Scale(i), 0.0f) << "stays hidden, slot " << i;
  // The card's spring takes longer to settle than the stars, so its scale is read a second later.
  s.Seconds(1.0f);
  const Vec3 sc = s.card->transform()->localScale();
  EXPECT_NEAR(sc.x, 1, 1e-3f) << "sprung back to its rest proportions";
  EXPECT_NEAR(sc.y, 1, 1e-3f);
  EXPECT_EQ(sc.z, 1.0f) << "locked on z";
}

// Three frames in, the card is narrow: x is near 0.4, so y must be near 2.5 for the product to
// stay 1.
TEST(CardUITest, TheSquashKeepsTheCardsAreaAndLocksZ) {
  CardScene s(0);
  UIManager::totalStar = 0;
  s.card->SetActive(true);
  s.Seconds(0.05f);
  const Vec3 sc = s.card->transform()->localScale();
  EXPECT_NEAR(sc.x, 0.4f, 0.02f);
  EXPECT_NEAR(sc.x * sc.y, 1.0f, 1e-3f);
  EXPECT_EQ(sc.z, 1.0f);
}

// Slot i shows when i is below the total: 1.5 shows slots 0 and 1, and 7 fills just the three
// slots there are.
TEST(CardUITest, StarCountsAtTheEdges) {
  struct Case {
    float totalStar;
    int slots;
    int shown;
  } cases[] = {{0, 3, 0}, {3, 3, 3}, {7, 3, 3}, {1.5f, 3, 2}};
  for (const Case& c : cases) {
    CardScene s(c.slots);
    UIManager::totalStar = c.totalStar;
    UIManager::totalScore = 0;
    s.card->SetActive(true);
    EXPECT_EQ(s.score->text, "SCORE 0");
    s.Seconds(1.3f);
    for (int i = 0; i < c.slots; ++i)
      EXPECT_EQ(s.Scale(i) > 0.5f, i < c.shown) << "totalStar " << c.totalStar << ", slot " << i;
  }
}

TEST(CardUITest, EnablingAgainReplaysTheFlyInAndTheStars) {
  CardScene s(3);
  UIManager::totalScore = 2500;
  UIManager::totalStar = 3;
  s.card->SetActive(true);
  s.Seconds(1.5f);
  // Makes sure the star was really out; otherwise the later check that it is hidden would prove
  // nothing.
  ASSERT_NEAR(s.Scale(0), 1, 1e-4f);
  UIManager::totalScore = 3000;
  // Off and on with no frame between, so the checks that follow see only what enabling itself
  // does.
  s.card->SetActive(false);
  s.card->SetActive(true);
  EXPECT_EQ(s.score->text, "SCORE 3000");
  EXPECT_EQ(s.card->transform()->localPosition().y, -2 * 1920.0f);
  EXPECT_EQ(s.Scale(0), 0.0f) << "hidden again before re-showing";
  s.Seconds(1.3f);
  EXPECT_NEAR(s.Scale(2), 1, 1e-4f);
}

}  // namespace
}  // namespace sm
