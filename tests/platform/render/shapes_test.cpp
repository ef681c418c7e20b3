/*
 * Checks the shape components on three fronts: that each listed property can be found by name with
 * its value kind, that property values survive instantiating an object, and that line points and
 * gradients evaluate to worked numbers. The fixture gives each test its own headless World and
 * registers the render types first, because the name lookups go through the shared TypeRegistry
 * rather than through the World. The scene's shape list is read straight after objects change,
 * with no world step between.
 */
#include "platform/render/shapes.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/render/line_renderer.h"
#include "platform/render/render_scene.h"
#include "platform/render/render_types.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

struct ShapesTest : ::testing::Test {
  World world{test::Headless()};
  // Runs before each test in the same process, so registration has to tolerate being repeated.
  void SetUp() override { RegisterRenderTypes(); }
};

// Content and tweens reach shape properties by name: every property must be registered with the right kind.
TEST_F(ShapesTest, EveryShapePropertyIsRegisteredByName) {
  struct Row {
    const char* type;
    std::vector<std::pair<const char*, ValueKind>> fields;
  } rows[] = {
      {"LineShape",
       {{"color", ValueKind::Color},
        {"start", ValueKind::Vec3},
        {"end", ValueKind::Vec3},
        {"thickness", ValueKind::Float},
        {"dashed", ValueKind::Bool},
        {"dashSize", ValueKind::Float},
        {"dashSpacing", ValueKind::Float},
        {"dashOffset", ValueKind::Float}}},
      {"DiscShape",
       {{"color", ValueKind::Color},
        {"type", ValueKind::Enum},
        {"radius", ValueKind::Float},
        {"thickness", ValueKind::Float},
        {"angRadiansStart", ValueKind::Float},
        {"angRadiansEnd", ValueKind::Float},
        {"dashOffset", ValueKind::Float}}},
      {"RectangleShape",
       {{"width", ValueKind::Float},
        {"height", ValueKind::Float},
        {"cornerRadius", ValueKind::Float},
        {"thickness", ValueKind::Float},
        {"fillStart", ValueKind::Color},
        {"fillEnd", ValueKind::Color}}},
      {"SphereShape", {{"radius", ValueKind::Float}}},
      {"TorusShape", {{"radius", ValueKind::Float}, {"thickness", ValueKind::Float}}},
      {"ConeShape", {{"radius", ValueKind::Float}, {"length", ValueKind::Float}}},
  };
  for (const Row& row : rows) {
    const TypeInfo* t = TypeRegistry::Find(row.type);
    // Fatal because t is dereferenced below; it ends the whole test, so later rows go unchecked.
    ASSERT_NE(t, nullptr) << row.type;
    for (const auto& [name, kind] : row.fields) {
      const FieldInfo* f = nullptr;
      const std::string wanted = name;  // clang 14 cannot capture a structured binding in a lambda
      // The visitor cannot stop early, so f keeps the last match. It is read after the walk ends,
      // so the FieldInfo objects must outlive ForEachField.
      t->ForEachField([&](const FieldInfo& fi) {
        if (fi.name == wanted) f = &fi;
      });
      ASSERT_NE(f, nullptr) << row.type << "." << name;
      EXPECT_EQ(f->ops->kind, kind) << row.type << "." << name;
    }
  }
}

TEST_F(ShapesTest, ShapePropertiesSurviveCloningAndEnabledShapesAreListed) {
  Object* o = world.CreateObject("aim");
  auto* line = o->AddComponent<LineShape>();
  auto* disc = o->AddComponent<DiscShape>();
  line->start = {0, 0.5f, -3};
  line->end = {0, 0.5f, 4};
  line->thickness = 0.08f;
  line->dashed = true;
  line->dashOffset = 0.25f;
  line->color = {0.3f, 0.8f, 1, 0.9f};
  disc->type = DiscType::Ring;
  disc->radius = 1.5f;
  disc->thickness = 0.1f;
  disc->angRadiansStart = 0.5f;
  disc->angRadiansEnd = 2.0f;
  disc->SetAlpha(0.25f);

  Object* c = world.Instantiate(*o);
  auto* l2 = c->GetComponent<LineShape>();
  auto* d2 = c->GetComponent<DiscShape>();
  EXPECT_EQ(l2->start, line->start);
  EXPECT_EQ(l2->end, line->end);
  // The ends differ only in z, from -3 to 4, which gives 7.
  EXPECT_FLOAT_EQ(l2->length(), 7);
  EXPECT_TRUE(l2->dashed);
  EXPECT_FLOAT_EQ(l2->dashOffset, 0.25f);
  EXPECT_EQ(l2->color, line->color);
  EXPECT_EQ(d2->type, DiscType::Ring);
  EXPECT_FLOAT_EQ(d2->radius, 1.5f);
  EXPECT_FLOAT_EQ(d2->angRadiansEnd, 2.0f);
  EXPECT_FLOAT_EQ(d2->alpha(), 0.25f);

  // Two shapes on the original and two on the clone make 4; deactivating the clone's object drops
  // both of its shapes at once.
  EXPECT_EQ(RenderScene::Of(world).shapes().size(), 4u);
  c->SetActive(false);
  EXPECT_EQ(RenderScene::Of(world).shapes().size(), 2u);
}

TEST_F(ShapesTest, LineRendererPointsAndGradient) {
  // Must exist before the bad SetPosition below, or its message would not be counted.
  LogCapture log;
  auto* lr = world.CreateObject("string")->AddComponent<LineRenderer>();
  lr->SetPositionCount(3);
  lr->SetPosition(1, {1, 2, 3});
  lr->SetPosition(3, {9, 9, 9});  // out of range: logged, ignored
  EXPECT_EQ(lr->GetPosition(1), Vec3(1, 2, 3));
  EXPECT_EQ(lr->positionCount(), 3);
  EXPECT_EQ(log.Count("index 3 is outside 0..2"), 1);
  lr->useWorldSpace = false;
  lr->transform()->SetPosition({10, 0, 0});
  // With useWorldSpace off the stored point is local, so (1, 2, 3) moved by the transform's (10,
  // 0, 0) becomes (11, 2, 3).
  EXPECT_EQ(lr->WorldPoint(1), Vec3(11, 2, 3));

  // The default gradient has two alpha keys (callers fade strings by writing them).
  ASSERT_EQ(lr->colorGradient.alphaKeys.size(), 2u);
  Gradient& g = lr->colorGradient;
  g.colorKeys = {{{0, 0, 1, 1}, 1.0f}, {{1, 0, 0, 1}, 0.0f}};  // unsorted on purpose
  g.alphaKeys = {{1, 0}, {0, 0.5f}};
  // A quarter of the way from red at 0 to blue at 1 gives r 0.75 and b 0.25. Alpha has its own
  // keys, 1 at 0 and 0 at 0.5, so the same time is halfway between them: 0.5.
  Color mid = g.Evaluate(0.25f);
  EXPECT_NEAR(mid.r, 0.75f, 1e-6f);
  EXPECT_NEAR(mid.b, 0.25f, 1e-6f);
  EXPECT_NEAR(mid.a, 0.5f, 1e-6f);
  EXPECT_NEAR(g.Evaluate(0.9f).a, 0.0f, 1e-6f);  // after the last alpha key
  // A time before the first key takes that key's value, here red with alpha 1.
  EXPECT_EQ(g.Evaluate(-1), (Color{1, 0, 0, 1}));
  g.mode = GradientMode::Fixed;
  // Fixed mode takes the next key at or after the time instead of blending: blue from 1.0 and
  // alpha 0 from 0.5.
  EXPECT_EQ(g.Evaluate(0.25f), (Color{0, 0, 1, 0}));
}

}  // namespace
}  // namespace sm
