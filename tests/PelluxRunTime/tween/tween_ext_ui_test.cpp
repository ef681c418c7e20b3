// Text, UI-image, rendering-volume tweens and TweenExt's UI-rect, canvas-group and text starters.
#include "PelluxRunTime/tween/tween_ext_ui.h"

#include <gtest/gtest.h>

#include "PelluxRunTime/tween/tween_ext.h"
#include "PelluxRunTime/tween/tween_ext_rendering.h"
#include "PelluxRunTime/tween/tween_ext_text.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/text.h"
#include "platform/render/ui/canvas.h"
#include "platform/render/ui/canvas_group.h"
#include "platform/render/ui/graphic.h"
#include "platform/render/ui/rect_transform.h"
#include "platform/rig/post_process_volume.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

// Checks that tweens of text, images, volumes and UI rects write to the right property, over the
// right default time. SetUp builds a canvas before each test, and Element hangs new UI objects
// below it, so a test has just to add the component it drives. Each test starts its tweens,
// advances the world in steps of 0.125 s and reads the component's own fields. Eight frames
// therefore make one second, and most midpoints are read after four or two.
struct UiTweens : ::testing::Test {
  World world{test::Headless()};
  Object* canvas = nullptr;
  void SetUp() override {
    canvas = world.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
  }
  // The rect is added here so that tests can fetch it with GetComponent or pass it straight to the
  // rect starters.
  Object* Element(const char* name) {
    Object* o = world.CreateObject(name, canvas->transform());
    o->AddComponent<RectTransform>();
    return o;
  }
  /// Frames of 0.125 s.
  void Frames(int n) { test::Run(world, n, 0.125f); }
};

TEST_F(UiTweens, TextAlphaRangeFadesAnOpaqueWhiteTextInOverOneSecond) {
  auto* text = world.CreateObject("Label")->AddComponent<Text>();
  TweenDescr d = TweenExtText::TweenAlpha(text, Vec2(0, 1));
  EXPECT_FLOAT_EQ(d.duration(), 1.0f);
  Frames(1);
  // One frame is an eighth of the default second, so a fade from 0 shows 0.125; a fade from the
  // text's own alpha of 1 would have stayed at 1.
  EXPECT_NEAR(text->color.a, 0.125f, 1e-5f) << "the fade starts from transparent, not from the text's alpha";
  Frames(7);
  EXPECT_EQ(text->color, Color::White());
  EXPECT_FALSE(d.IsActive());

  text->color = Color(1, 0, 0, 1);
  (void)TweenExtText::TweenColor(text, Color(0, 0, 1, 1));
  // Half of the default second takes red halfway to blue, leaving both channels at 0.5.
  Frames(4);
  EXPECT_NEAR(text->color.r, 0.5f, 1e-5f);
  EXPECT_NEAR(text->color.b, 0.5f, 1e-5f);
}

TEST_F(UiTweens, ImageFillEmptiesOverOneSecondAndColourAndAlphaTweensDefaultToOneSecond) {
  auto* img = Element("Bar")->AddComponent<Image>();
  TweenDescr fill = TweenExtUI::TweenFill(img, Vec2(1, 0));
  EXPECT_FLOAT_EQ(fill.duration(), 1.0f);
  Frames(4);
  EXPECT_NEAR(img->fillAmount, 0.5f, 1e-5f);
  Frames(4);
  EXPECT_FLOAT_EQ(img->fillAmount, 0.0f);

  EXPECT_FLOAT_EQ(TweenExtUI::TweenColor(img, Color::Black()).duration(), 1.0f);
  TweenDescr alpha = TweenExtUI::TweenAlpha(img, Vec2(0.2f, 0.6f));
  // The colour and alpha tweens run on the same image for the same second; the alpha must still
  // finish at the end of its own range, 0.6.
  Frames(8);
  EXPECT_FALSE(alpha.IsActive());
  EXPECT_NEAR(img->color.a, 0.6f, 1e-5f);
}

TEST_F(UiTweens, VolumeWeightTweensThroughTheHalfSecondValueTween) {
  auto* volume = world.CreateObject("Volume")->AddComponent<PostProcessVolume>();
  volume->SetWeight(1);
  TweenDescr d = TweenExtRendering::TweenWeight(volume, 0.0f);
  EXPECT_FLOAT_EQ(d.duration(), 0.5f);
  // Two frames are half of the 0.5 s default, taking the weight from 1 to 0.5.
  Frames(2);
  EXPECT_NEAR(volume->weight, 0.5f, 1e-5f);
  (void)TweenExtRendering::TweenWeight(volume, Vec2(0.2f, 0.4f));
  // The first tween still has two frames to go when the range tween starts. The range tween ends
  // later, at frame four, so its 0.4 is what remains.
  Frames(4);
  EXPECT_NEAR(volume->weight, 0.4f, 1e-5f);
}

TEST_F(UiTweens, UiRectStartersDriveTheRectTheGraphicTheTextAndTheGroup) {
  Object* o = Element("Panel");
  auto* rect = o->GetComponent<RectTransform>();
  auto* img = o->AddComponent<Image>();
  Object* t = Element("Caption");
  auto* text = t->AddComponent<Text>();
  // The group sits on the canvas while the image and the text sit on separate elements, so each
  // alpha starter has its own target to change.
  auto* group = canvas->AddComponent<CanvasGroup>();
  rect->SetAnchoredPosition({10, 20});
  rect->SetSizeDelta({100, 100});

  (void)TweenExt::TweenPos(rect, Vec3(30, 40, 0), 1);
  (void)TweenExt::TweenSize(rect, Vec2(200, 50), 1);
  (void)TweenExt::TweenAlpha(rect, 0.0f, 1);
  (void)TweenExt::TweenAlphaText(t->GetComponent<RectTransform>(), 0.5f, 1);
  (void)TweenExt::TweenAlpha(group, 0.0f, 1);
  // Halfway through one second, each property is midway between its value at the start and its
  // target: x from 10 to 30 is 20, width from 100 to 200 is 150, and text alpha from 1 to 0.5 is
  // 0.75.
  Frames(4);
  EXPECT_NEAR(rect->anchoredPosition().x, 20, 1e-3f);
  EXPECT_NEAR(rect->anchoredPosition().y, 30, 1e-3f);
  EXPECT_NEAR(rect->sizeDelta().x, 150, 1e-3f);
  EXPECT_NEAR(img->color.a, 0.5f, 1e-5f);
  EXPECT_NEAR(text->color.a, 0.75f, 1e-5f);
  EXPECT_NEAR(group->alpha, 0.5f, 1e-5f);
  Frames(4);
  EXPECT_NEAR(rect->sizeDelta().y, 50, 1e-3f);
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);

  (void)TweenExt::TextAlpha(t, 1.0f, 0.5f);
  // This form takes the object instead of its rect. The text's alpha was left at 0.5 by the tween
  // above and rises to 1 in four frames.
  Frames(4);
  EXPECT_FLOAT_EQ(text->color.a, 1.0f);

  // A starter whose element lacks what it drives starts nothing.
  EXPECT_EQ(TweenExt::TweenAlphaText(rect, 0, 1).id(), -1);
  EXPECT_EQ(TweenExt::TextAlpha(o, 0, 1).id(), -1);
}

TEST_F(UiTweens, ADelayedUiTweenBeginsWhereThePropertyIsWhenItsDelayEnds) {
  auto* rect = Element("Panel")->GetComponent<RectTransform>();
  rect->SetSizeDelta({100, 100});
  (void)TweenExt::TweenSize(rect, Vec2(200, 200), 1).SetDelay(0.5f);
  rect->SetSizeDelta({0, 0});  // moved by something else before the tween begins
  // Four frames use up the 0.5 s delay and four more cover half of the tween. From 0 to 200 that
  // gives 100, whereas a start captured at the call would give 150.
  Frames(4 + 4);
  EXPECT_NEAR(rect->sizeDelta().x, 100, 1.0f) << "half way from 0 (read at the start), not from 100";
}

}  // namespace
}  // namespace sm
