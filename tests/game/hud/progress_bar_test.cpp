// The progress bar base (range, ratio, drawing hooks, animation) and the countdown label.
#include "game/hud/progress_bar.h"

#include <gtest/gtest.h>

#include "PelluxRunTime/tween/tween_ext.h"
#include "game/hud/count_down_label.h"
#include "platform/core/object.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/render/text.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

using namespace TarvelGUI;

/// A display that records what the base asks it to draw.
class RecordingBar : public ProgressBar {
  SM_COMPONENT(RecordingBar, ProgressBar)
  std::vector<float> drawn;
  int inits = 0, ends = 0;
  void InitUI() override { ++inits; }
  void UpdateUI(float ratio) override { drawn.push_back(ratio); }
  void UpdateUIEnd() override { ++ends; }
};

// The bar sets itself up as soon as it is added, with no frame needed, and draws its starting
// value once.
TEST(ProgressBarTest, ABarStartsAtHalfAndDrawsClampedRatios) {
  World world{test::Headless()};
  auto* bar = world.CreateObject("Bar")->AddComponent<RecordingBar>();
  EXPECT_EQ(bar->inits, 1);
  EXPECT_EQ(bar->drawn, std::vector<float>{0.5f});
  EXPECT_FLOAT_EQ(bar->value(), 0.5f);
  bar->Init();
  EXPECT_EQ(bar->inits, 1) << "once only";

  bar->SetMinMax(0, 200);
  EXPECT_EQ(bar->drawn.size(), 1u) << "a new range draws nothing";
  // 50 in a range of 0 to 200 is a ratio of 0.25.
  bar->SetProgress(50);
  EXPECT_FLOAT_EQ(bar->drawn.back(), 0.25f);
  bar->SetMinMax(0, 1);
  // 2 is above the maximum of 1, so both the stored value and the drawn ratio stop at 1.
  bar->SetProgress(2);
  EXPECT_FLOAT_EQ(bar->value(), 1);
  EXPECT_FLOAT_EQ(bar->drawn.back(), 1);
  // With equal ends the ratio would be 0/0, so it is set to 0 instead.
  bar->SetMinMax(3, 3);
  bar->SetProgress(3);
  EXPECT_FLOAT_EQ(bar->drawn.back(), 0) << "an empty range reads 0";
}

// Covers two ways to cut an animation short: starting another one and setting the progress
// directly. Neither may call UpdateUIEnd for the animation that was cut.
TEST(ProgressBarTest, AnAnimationIsReplacedOrStoppedWithoutItsEnd) {
  World world{test::Headless()};
  auto* bar = world.CreateObject("Bar")->AddComponent<RecordingBar>();
  bar->data.tweenRatio = 0.2f;
  TweenDescr first = bar->AnimateProgress(1);
  EXPECT_FLOAT_EQ(first.duration(), 0.5f);
  test::Run(world, 2, 0.1f);
  EXPECT_TRUE(bar->AnimateProgress(0.8f).IsActive());
  EXPECT_FALSE(first.IsActive());
  // Cleared so that the front entry is the first ratio drawn by the second animation.
  bar->drawn.clear();
  // A step this tiny leaves the animation practically at its start, which makes the starting ratio
  // visible.
  test::Run(world, 1, 1e-7f);
  ASSERT_FALSE(bar->drawn.empty());
  EXPECT_NEAR(bar->drawn.front(), 0.2f, 0.01f) << "from data.tweenRatio, which the base never writes";
  // 0.6 s is longer than the 0.5 s animation, so it completes.
  test::Run(world, 6, 0.1f);
  EXPECT_EQ(bar->ends, 1) << "only the animation that completed";
  EXPECT_FLOAT_EQ(bar->drawn.back(), 0.8f);

  bar->AnimateProgress(0);
  test::Run(world, 1, 0.1f);
  bar->SetProgress(0.6f);
  EXPECT_FLOAT_EQ(bar->drawn.back(), 0.6f);
  // Long enough for the stopped animation to have reached 0, had it still been running.
  test::Run(world, 8, 0.1f);
  EXPECT_FLOAT_EQ(bar->drawn.back(), 0.6f) << "the animation stopped";
  EXPECT_EQ(bar->ends, 1);
}

struct CountDown : ::testing::Test {
  World world{test::Headless()};
  Text* text = nullptr;
  CountDownLabel* label = nullptr;
  std::vector<std::pair<float, std::string>> ends;  // (time, data) of each end event

  // The object stays inactive until its label, UID and strings are set, because a label without a
  // UID doesn't listen for the start event.
  void Make(std::string uid, std::vector<std::string> strings) {
    Object* o = world.CreateObject("CountDown");
    o->SetActive(false);
    text = o->AddComponent<Text>();
    label = o->AddComponent<CountDownLabel>();
    label->label = text;
    label->UID = std::move(uid);
    label->stringList = std::move(strings);
    o->SetActive(true);
    // This Text displays nothing here; it only serves as the owner of the listener for the end
    // event.
    auto* ear = world.CreateObject("Ear")->AddComponent<Text>();
    TweenExt::Add(ear, GameEvent::CountDownEnd,
                  [this](GameEventArgs e) { ends.emplace_back(Time::time(), e.data.AsString()); });
  }
  void Seconds(float s) { test::Run(world, int(s / 0.05f + 0.5f), 0.05f); }
};

// Each string stays for one second, and reading halfway through avoids the moment of change. The
// end event comes as the last string appears, at 3 s, and the label is empty again by 4.5 s.
TEST_F(CountDown, ThreeTwoOneGoThenTheEndEventWithTheUidAndAnEmptyLabel) {
  Make("race", {"3", "2", "1", "GO"});
  const float t0 = Time::time();
  TweenExt::Dispatch(nullptr, GameEvent::CountDownStart);
  for (const char* shown : {"3", "2", "1"}) {
    Seconds(0.5f);
    EXPECT_EQ(text->text, shown);
    EXPECT_TRUE(ends.empty());
    Seconds(0.5f);
  }
  Seconds(0.5f);  // 3.5 s
  EXPECT_EQ(text->text, "GO");
  ASSERT_EQ(ends.size(), 1u);
  // The tolerance is just over one 0.05 s step.
  EXPECT_NEAR(ends[0].first - t0, 3.0f, 0.06f);
  EXPECT_EQ(ends[0].second, "race");
  Seconds(1);  // 4.5 s
  EXPECT_EQ(text->text, "");
  Seconds(2);
  EXPECT_EQ(ends.size(), 1u);
}

// The second start comes at 1.5 s, while "2" is showing, and brings back "3". A single end event
// afterwards shows that the first count was given up.
TEST_F(CountDown, AStartWhileCountingStartsAgainAndNoUidOrNoStringsMeansNothing) {
  Make("a", {"3", "2", "1"});
  TweenExt::Dispatch(nullptr, GameEvent::CountDownStart);
  Seconds(1.5f);
  EXPECT_EQ(text->text, "2");
  TweenExt::Dispatch(nullptr, GameEvent::CountDownStart);
  Seconds(0.5f);
  EXPECT_EQ(text->text, "3");
  Seconds(3);
  EXPECT_EQ(ends.size(), 1u);

  Object* o = world.CreateObject("Silent");
  auto* silent = o->AddComponent<CountDownLabel>();  // no UID: does not listen
  auto* t = o->AddComponent<Text>();
  silent->label = t;
  silent->stringList = {"x"};
  TweenExt::Dispatch(nullptr, GameEvent::CountDownStart);
  Seconds(1);
  EXPECT_EQ(t->text, "");

  // Called directly, since this label doesn't hear the event; with no strings there is nothing to
  // show.
  silent->stringList.clear();
  silent->StartCountDown();
  Seconds(3);
  EXPECT_EQ(t->text, "");
}

}  // namespace
}  // namespace sm
