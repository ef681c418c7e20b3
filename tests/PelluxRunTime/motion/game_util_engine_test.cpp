// GameUtil against the engine's physics and UI: constraints, tags and pointer tests.
#include <gtest/gtest.h>

#include "PelluxRunTime/motion/game_util.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/ui/canvas.h"
#include "platform/render/ui/event_system.h"
#include "platform/render/ui/graphic.h"
#include "platform/render/ui/rect_transform.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

using RC = RigidbodyConstraints;

struct EngineTest : ::testing::Test {
  World world{test::Headless()};
};

// The flags are bits: 4 | 64 is what was set, and 126 is all six from 2 to 64. SaveData has to run
// before Freeze, which overwrites the flags; the saved copy is the only way back to the earlier
// mix.
TEST_F(EngineTest, FreezeAndUnFreezeRestoreOrClearTheFlags) {
  Object* o = world.CreateObject("limb");
  o->AddComponent<SphereCollider>();
  auto* body = o->AddComponent<Rigidbody>();
  body->SetConstraints(RC::FreezePositionY | RC::FreezeRotationZ);
  RigidbodyData saved = GameUtil::SaveData(*body);
  EXPECT_EQ(int(saved.constraints), 4 | 64);
  GameUtil::Freeze(*body);
  EXPECT_EQ(int(body->constraints()), 126);
  GameUtil::UnFreeze(*body, saved);
  EXPECT_EQ(body->constraints(), RC::FreezePositionY | RC::FreezeRotationZ);
  GameUtil::Freeze(*body);
  GameUtil::UnFreeze(*body);
  EXPECT_EQ(int(body->constraints()), 0) << "no saved flags: every constraint is cleared";
}

// The contact outlives its object here. Destroy takes effect during the step, after which the
// contact's reference reads as gone and the tag test answers false.
TEST_F(EngineTest, TagsOfCollidersAndContacts) {
  Object* ball = world.CreateObject("ball");
  ball->tag = "Player";
  auto* col = ball->AddComponent<SphereCollider>();
  EXPECT_TRUE(GameUtil::Is(col, "Player"));
  EXPECT_TRUE(GameUtil::IsNot(col, "Wall"));
  // The cast gives the null a collider type, so the collider overload is chosen.
  EXPECT_FALSE(GameUtil::Is(static_cast<Collider*>(nullptr), "Player"));
  Contact c;
  c.gameObject = ball;
  c.collider = col;
  EXPECT_TRUE(GameUtil::Is(c, "Player"));
  EXPECT_FALSE(GameUtil::IsNot(c, "Player"));
  world.Destroy(ball);
  world.Step(0.01f);
  EXPECT_FALSE(GameUtil::Is(c, "Player")) << "a contact whose object is gone has no tag";
}

// The base class holds the world, so it exists before the input reference is bound to it.
struct PointerTest : EngineTest {
  InputSystem& input = world.GetSystem<InputSystem>();
  RectTransform* rect = nullptr;
  void SetUp() override {
    input.SetScreenSize(1080, 1920);
    Object* c = world.CreateObject("Canvas");
    c->AddComponent<Canvas>();
    Object* o = world.CreateObject("Panel", c->transform());
    rect = o->AddComponent<RectTransform>();
    rect->SetSizeDelta({300, 120});  // centred: x 390..690, y 900..1020
    o->AddComponent<Image>();
  }
  // Feeding only queues the event; the step lets the world process it before a test asks about the
  // pointer.
  void PointerAt(Vec2 p) {
    InputEvent e{InputEventType::PointerMove};
    e.position = p;
    input.Feed(e);
    world.Step(0.016f);
  }
};

// The points lie 10 units either side of the edges: x = 400 is inside the left edge at 390 and 380
// is outside, while y = 1030 is past the top at 1020. ContainMousePos must agree for the pointer's
// own position.
TEST_F(PointerTest, ContainPointOnAnOverlayCanvas) {
  world.Step(0.016f);
  EXPECT_TRUE(GameUtil::ContainPoint(*rect, {540, 960}));
  EXPECT_TRUE(GameUtil::ContainPoint(*rect, {400, 910}));
  EXPECT_FALSE(GameUtil::ContainPoint(*rect, {380, 960}));
  EXPECT_FALSE(GameUtil::ContainPoint(*rect, {540, 1030}));
  PointerAt({600, 1000});
  EXPECT_TRUE(GameUtil::ContainMousePos(*rect));
  PointerAt({100, 100});
  EXPECT_FALSE(GameUtil::ContainMousePos(*rect));
}

// The pointer is at the same spot over the panel in the first two checks, so only the added event
// system can change the answer. The last check keeps the event system and moves off the panel.
TEST_F(PointerTest, PointerOverUiNeedsAnEventSystemAndAHit) {
  PointerAt({540, 960});
  EXPECT_FALSE(GameUtil::IsPointerOverUI()) << "no event system";
  world.CreateObject("EventSystem")->AddComponent<EventSystem>();
  PointerAt({540, 960});
  EXPECT_TRUE(GameUtil::IsPointerOverUI());
  PointerAt({100, 100});
  EXPECT_FALSE(GameUtil::IsPointerOverUI());
}

}  // namespace
}  // namespace sm
