// The toast banner: drop-in, the message pump, the pending hide, a show during the slide-out, and a burst of messages.
#include "game/hud/toast.h"

#include <gtest/gtest.h>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/text.h"
#include "platform/render/ui/canvas.h"
#include "platform/render/ui/rect_transform.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

using TarvelGUI::Toast;
constexpr float DT = 0.05f;
constexpr float SHOWN_Y = 800, HEIGHT = 120;

struct ToastScene : ::testing::Test {
  World world{test::Headless()};
  Toast* toast = nullptr;
  Text* label = nullptr;
  Transform* panel = nullptr;
  RectTransform* rect = nullptr;
  void SetUp() override {
    Object* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    Object* p = world.CreateObject("Banner", canvas->transform());
    p->SetActive(false);
    rect = p->AddComponent<RectTransform>();
    rect->SetSizeDelta({900, HEIGHT});
    rect->SetAnchoredPosition({0, SHOWN_Y});
    label = world.CreateObject("Label", p->transform())->AddComponent<Text>();
    toast = canvas->AddComponent<Toast>();
    toast->panel = rect;
    toast->label = label;
    panel = p->transform();
    Seconds(DT);  // starts: hidden above its place
  }
  void Seconds(float s) { test::Run(world, int(s / DT + 0.5f), DT); }
  [[nodiscard]] float Y() const { return rect->anchoredPosition().y; }
};

TEST_F(ToastScene, TheBannerStartsHiddenAboveItsPlaceAndThenHidesByItsHeight) {
  EXPECT_TRUE(panel->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(Y(), SHOWN_Y + 60) << "the first hide uses the editor's offset";
  EXPECT_FLOAT_EQ(toast->moveOffset, HEIGHT);
}

TEST_F(ToastScene, ASecondMessageWaitsForThePumpAndTheBannerLeavesAfterTheLast) {
  Toast::Show("first");
  EXPECT_EQ(label->text, "first");
  EXPECT_FLOAT_EQ(Y(), SHOWN_Y + HEIGHT) << "drops in from its hidden place";
  Seconds(0.1f);
  Toast::Show("second");
  EXPECT_EQ(label->text, "first");
  Seconds(0.3f);  // 0.4 s
  EXPECT_EQ(label->text, "first");
  Seconds(0.15f);  // 0.55 s: the pump ticked at 0.5 s
  EXPECT_EQ(label->text, "second");
  EXPECT_NEAR(Y(), SHOWN_Y, 1e-3f);
  Seconds(1.5f);  // 2.05 s
  EXPECT_NEAR(Y(), SHOWN_Y, 1e-3f) << "the hide is 1.6 s after the last show (0.5 s)";
  Seconds(0.35f);  // 2.4 s
  EXPECT_NEAR(Y(), SHOWN_Y + HEIGHT, 1e-3f);
}

TEST_F(ToastScene, AMessageDuringTheSlideOutDropsTheBannerInAgain) {
  Toast::Show("one");
  Seconds(1.7f);  // the hide began at 1.6 s
  ASSERT_GT(Y(), SHOWN_Y - 40);  // on its way (ease-in-back first dips below)
  Toast::Show("two");
  EXPECT_FLOAT_EQ(Y(), SHOWN_Y + HEIGHT) << "restarted from the hidden place";
  EXPECT_EQ(label->text, "two");
  Seconds(0.6f);
  EXPECT_NEAR(Y(), SHOWN_Y, 1e-3f);
}

TEST_F(ToastScene, ABurstOfMoreMessagesThanSlotsDropsTheOldestWaitingOnes) {
  for (int i = 0; i < 20; ++i) Toast::Show("m" + std::to_string(i));
  std::vector<std::string> shown{label->text};
  for (int tick = 0; tick < 22; ++tick) {
    Seconds(0.5f);
    if (label->text != shown.back()) shown.push_back(label->text);
  }
  std::vector<std::string> expected{"m0"};  // shown at once; m1..m4 were overwritten while waiting
  for (int i = 5; i < 20; ++i) expected.push_back("m" + std::to_string(i));
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(toast->remainCount, 0u);
  EXPECT_NEAR(Y(), SHOWN_Y + HEIGHT, 1e-3f) << "and it hid after the last";

  // A second burst after the hide starts again from the first slot.
  for (int i = 0; i < 3; ++i) Toast::Show("n" + std::to_string(i));
  EXPECT_EQ(label->text, "n0");
  Seconds(1.0f);
  EXPECT_EQ(label->text, "n2");
}

TEST(ToastTest, ShowWithoutABannerDoesNothing) {
  World world{test::Headless()};
  Toast::Show("nobody listens");
  EXPECT_FALSE(Toast::instance.get());
}

}  // namespace
}  // namespace sm
