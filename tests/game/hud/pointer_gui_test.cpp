// The pointer guide: it follows the primary pointer, presses with its ring, and vanishes 0.86 s after a release.
#include "game/hud/pointer_gui.h"

#include <gtest/gtest.h>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/render/ui/canvas.h"
#include "platform/render/ui/shape_image.h"
#include "platform/render/ui/rect_transform.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

using TarvelGUI::PointerGUI;
constexpr float DT = 0.01f;

struct PointerScene : ::testing::Test {
  World world{test::Headless()};
  PointerGUI* guide = nullptr;
  BasicShapeImage* ring = nullptr;
  Object *face = nullptr, *shadow = nullptr;
  void SetUp() override {
    world.GetSystem<InputSystem>().SetScreenSize(1080, 1920);
    Object* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    Object* root = world.CreateObject("Pointer", canvas->transform());
    root->AddComponent<RectTransform>();
    guide = root->AddComponent<PointerGUI>();
    Object* grow = world.CreateObject("Ring", root->transform());
    grow->AddComponent<RectTransform>();
    ring = grow->AddComponent<BasicShapeImage>();
    // The finger rests 40 above its shadow; a press brings it down to y = 0 and a release lifts it
    // back to 40.
    face = world.CreateObject("Finger", root->transform());
    face->transform()->SetLocalPosition({20, 40, 0});
    shadow = world.CreateObject("Shadow", root->transform());
    shadow->transform()->SetLocalPosition({0, 0, 0});
    guide->clickGrow = grow;
    guide->clickGrowImage = ring;
    guide->fingerFace = face;
    guide->fingerShadow = shadow;
    // Begins hidden, so a guide that is visible later was shown by a press.
    guide->SetVisual(false);
    Seconds(DT);
  }
  void Feed(InputEventType type, Vec2 at) {
    InputEvent e;
    e.type = type;
    e.position = at;
    world.GetSystem<InputSystem>().Feed(e);
  }
  void Seconds(float s) { test::Run(world, int(s / DT + 0.5f), DT); }
  // True only when all three parts are on, so a false result means that at least one is off.
  [[nodiscard]] bool Visible() const { return face->activeSelf() && shadow->activeSelf() && ring->gameObject()->activeSelf(); }
};

TEST_F(PointerScene, APressShowsTheGuideAtThePointerAndItVanishesAfterTheRelease) {
  Feed(InputEventType::PointerDown, {300, 500});
  Seconds(DT);
  EXPECT_TRUE(Visible());
  EXPECT_FLOAT_EQ(guide->transform()->position().x, 300);
  EXPECT_FLOAT_EQ(guide->transform()->position().y, 500);
  // The start values apply at once, and the 0.1 s tweens took their first 0.01 s step from them.
  EXPECT_NEAR(ring->strokeWidth, 75 - 70 * 0.1f, 1e-3f);
  // One step is a tenth of the tween: the stroke goes from 75 towards 5 and reads 68, the falloff
  // goes from 26 towards 50 and reads 28.4.
  EXPECT_NEAR(ring->falloffDistance, 26 + 24 * 0.1f, 1e-3f);
  Seconds(0.1f);
  EXPECT_NEAR(face->transform()->localPosition().y, 0, 1e-3f) << "pressed onto its shadow";
  EXPECT_NEAR(ring->strokeWidth, 5, 1e-3f);

  Feed(InputEventType::PointerUp, {300, 500});
  // This step takes in the release, and the waits below add to it: 0.01 + 0.3 + 0.45 = 0.76 s.
  Seconds(DT);
  Seconds(0.3f);
  EXPECT_NEAR(face->transform()->localPosition().y, 40, 1e-3f) << "lifted back";
  Seconds(0.45f);  // 0.76 s after the release
  EXPECT_TRUE(Visible());
  Seconds(0.15f);  // 0.91 s
  EXPECT_FALSE(Visible());
}

TEST_F(PointerScene, TheGuideFollowsADragSmoothlyAndASecondPressKeepsItVisible) {
  Feed(InputEventType::PointerDown, {100, 100});
  Seconds(DT);
  // A jump of 400 in a single step; the guide must cover part of it at once and the rest over the
  // following second.
  Feed(InputEventType::PointerMove, {500, 100});
  Seconds(DT);
  const float x1 = guide->transform()->position().x;
  EXPECT_GT(x1, 100);
  EXPECT_LT(x1, 400) << "smoothed, not jumped";
  Seconds(1);
  EXPECT_NEAR(guide->transform()->position().x, 500, 0.5f);

  Feed(InputEventType::PointerUp, {500, 100});
  Seconds(0.5f);
  // Pressed again while the first hide is still pending. That hide would have come 0.86 s after
  // the first release, so being visible at 1.0 s shows that it was dropped.
  Feed(InputEventType::PointerDown, {200, 200});
  Seconds(DT);
  Feed(InputEventType::PointerUp, {200, 200});
  Seconds(0.5f);  // 1.0 s after the first release, 0.5 s after the second
  EXPECT_TRUE(Visible());
  // Now 1.0 s after the second release, past its own 0.86 s delay.
  Seconds(0.5f);
  EXPECT_FALSE(Visible());
}

}  // namespace
}  // namespace sm
