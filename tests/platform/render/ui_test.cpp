#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/render/render_scene.h"
#include "platform/render/text.h"
#include "platform/render/ui/button.h"
#include "platform/render/ui/canvas.h"
#include "platform/render/ui/canvas_group.h"
#include "platform/render/ui/event_system.h"
#include "platform/render/ui/graphic.h"
#include "platform/render/ui/rect_transform.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

struct UiTest : ::testing::Test {
  World world{test::Headless()};
  InputSystem& input = world.GetSystem<InputSystem>();
  RenderScene& scene = RenderScene::Of(world);
  Canvas* canvas = nullptr;
  CanvasScaler* scaler = nullptr;

  void SetUp() override {
    Object* c = world.CreateObject("Canvas");
    canvas = c->AddComponent<Canvas>();
    scaler = c->AddComponent<CanvasScaler>();
  }
  RectTransform* Rect(const char* name, Transform* parent, Vec2 amin, Vec2 amax, Vec2 sizeDelta = Vec2(0),
                      Vec2 pos = Vec2(0)) {
    Object* o = world.CreateObject(name, parent ? parent : canvas->transform());
    auto* r = o->AddComponent<RectTransform>();
    r->SetAnchorMin(amin);
    r->SetAnchorMax(amax);
    r->SetSizeDelta(sizeDelta);
    r->SetAnchoredPosition(pos);
    return r;
  }
  void Press(Vec2 p, InputEventType type) {
    InputEvent e;
    e.type = type;
    e.position = p;
    input.Feed(e);
  }
};

void ExpectCorners(const RectTransform* r, Vec2 lo, Vec2 hi) {
  Vec3 c[4];
  r->GetWorldCorners(c);
  EXPECT_NEAR(c[0].x, lo.x, 1e-3f);
  EXPECT_NEAR(c[0].y, lo.y, 1e-3f);
  EXPECT_NEAR(c[2].x, hi.x, 1e-3f);
  EXPECT_NEAR(c[2].y, hi.y, 1e-3f);
}

TEST_F(UiTest, ScalerFollowsTheReferenceResolution) {
  struct Case {
    Vec2 screen;
    float match, scale;
  } cases[] = {
      {{1080, 1920}, 0.5f, 1},        {{540, 960}, 0.5f, 0.5f}, {{2160, 1920}, 0, 2},  // width only
      {{2160, 1920}, 1, 1},                                                            // height only
      {{2160, 1920}, 0.5f, 1.41421f},                                                  // geometric blend
  };
  for (const Case& c : cases) {
    input.SetScreenSize(int(c.screen.x), int(c.screen.y));
    scaler->matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f) << c.screen.x << "x" << c.screen.y;
    EXPECT_NEAR(canvas->size().x, c.screen.x / c.scale, 1e-2f);
  }
}

TEST_F(UiTest, AnchorsPivotsAndSizesPlaceRectsInScreenPixels) {
  input.SetScreenSize(540, 960);  // half the reference: 0.5 pixels per canvas unit
  scene.UpdateUi();
  // The safe-area math: anchors (0, 0)..(1, 0.9375) with no offsets cover the bottom 15/16 of the screen.
  RectTransform* safe = Rect("Safe", nullptr, {0, 0}, {1, 0.9375f});
  EXPECT_NEAR(safe->rect().width, 1080, 1e-3f);
  EXPECT_NEAR(safe->rect().height, 1800, 1e-3f);
  ExpectCorners(safe, {0, 0}, {540, 900});

  // A 200 x 100 box anchored to the top-right corner, pivot at its own top-right, 20 units in from both
  // edges.
  RectTransform* box = Rect("Box", safe->transform(), {1, 1}, {1, 1}, {200, 100}, {-20, -20});
  box->SetPivot({1, 1});
  ExpectCorners(box, {(1080 - 220) * 0.5f, (1800 - 120) * 0.5f}, {(1080 - 20) * 0.5f, (1800 - 20) * 0.5f});

  // A stretched child with margins: anchors 0..1, sizeDelta (-40, -40) insets 20 on every side.
  RectTransform* inset = Rect("Inset", box->transform(), {0, 0}, {1, 1}, {-40, -40});
  EXPECT_NEAR(inset->rect().width, 160, 1e-3f);
  EXPECT_NEAR(inset->rect().height, 60, 1e-3f);

  // A screen resize moves everything with its anchors at the next layout.
  input.SetScreenSize(1080, 1920);
  scene.UpdateUi();
  ExpectCorners(safe, {0, 0}, {1080, 1800});
  ExpectCorners(box, {1080 - 220, 1800 - 120}, {1080 - 20, 1800 - 20});
}

TEST_F(UiTest, MovingTheTransformDirectlyIsAdoptedAsTheAnchoredPosition) {
  RectTransform* label = Rect("Label", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50});
  scene.UpdateUi();
  // Labels are placed by world position in screen pixels (the canvas's world units).
  label->transform()->SetPosition({300, 400, 12});
  EXPECT_EQ(label->anchoredPosition(), Vec2(300 - 540, 400 - 960));
  scene.UpdateUi();  // the layout keeps it where it was put
  EXPECT_EQ(label->transform()->position(), Vec3(300, 400, 12));
  label->SetAnchoredPosition({0, 100});
  EXPECT_EQ(label->transform()->position(), Vec3(540, 1060, 12));
}

TEST_F(UiTest, DrawListFollowsHierarchyGroupsAndActivity) {
  RectTransform* panel = Rect("Panel", nullptr, {0, 0}, {1, 1});
  auto* bg = panel->gameObject()->AddComponent<Image>();
  auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
  group->alpha = 0.5f;
  RectTransform* t = Rect("Title", panel->transform(), {0.5f, 1}, {0.5f, 1}, {400, 80});
  auto* title = t->gameObject()->AddComponent<Text>();
  auto* world_text = world.CreateObject("WorldText")->AddComponent<Text>();
  scene.UpdateUi();
  const auto& items = scene.uiDrawList();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].graphic, bg);  // parents before children
  EXPECT_EQ(items[1].graphic, title);
  EXPECT_FLOAT_EQ(items[1].alpha, 0.5f);
  EXPECT_EQ(title->canvas(), canvas);
  EXPECT_EQ(world_text->canvas(), nullptr);  // drawn as a world text
  panel->gameObject()->SetActive(false);
  scene.UpdateUi();
  EXPECT_TRUE(scene.uiDrawList().empty());

  // A canvas that goes away is forgotten at once, not at the next layout.
  panel->gameObject()->SetActive(true);
  scene.UpdateUi();
  ASSERT_EQ(title->canvas(), canvas);
  canvas->SetEnabled(false);
  EXPECT_EQ(title->canvas(), nullptr);
  EXPECT_TRUE(scene.uiDrawList().empty());
}

TEST_F(UiTest, ButtonsClickOnPressAndReleaseOverThem) {
  world.CreateObject("EventSystem")->AddComponent<EventSystem>();
  RectTransform* r = Rect("Next", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 120});
  auto* img = r->gameObject()->AddComponent<Image>();
  auto* button = r->gameObject()->AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  const Vec2 on{540, 960}, off{100, 100};

  Press(on, InputEventType::PointerDown);
  world.Step(0.016f);
  EXPECT_TRUE(button->isPressed());
  EXPECT_EQ(img->tint(), button->pressedColor);
  Press(on, InputEventType::PointerUp);
  world.Step(0.016f);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(img->tint(), Color::White());

  Press(on, InputEventType::PointerDown);  // released elsewhere: no click
  world.Step(0.016f);
  Press(off, InputEventType::PointerUp);
  world.Step(0.016f);
  EXPECT_EQ(clicks, 1);

  // A non-interactable canvas group above, or a raycast target on top, takes the click away.
  auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
  group->interactable = false;
  Press(on, InputEventType::PointerDown);
  Press(on, InputEventType::PointerUp);
  world.Step(0.016f);
  EXPECT_EQ(clicks, 1);
  group->interactable = true;
  RectTransform* cover = Rect("Cover", nullptr, {0, 0}, {1, 1});
  auto* coverImg = cover->gameObject()->AddComponent<Image>();
  EXPECT_EQ(EventSystem::current()->Raycast(on), coverImg);
  Press(on, InputEventType::PointerDown);
  Press(on, InputEventType::PointerUp);
  world.Step(0.016f);
  EXPECT_EQ(clicks, 1);
  coverImg->raycastTarget = false;  // now the pointer passes through
  Press(on, InputEventType::PointerDown);
  Press(on, InputEventType::PointerUp);
  world.Step(0.016f);
  EXPECT_EQ(clicks, 2);
  EXPECT_TRUE(EventSystem::current()->IsPointerOverGameObject());
}

}  // namespace
}  // namespace sm
