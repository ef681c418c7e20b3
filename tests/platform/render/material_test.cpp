/*
 * Checks how materials are shared, copied, blended, loaded from JSON and found by name. The
 * fixture adds one material to the world's library, and renderers refer to it by name until they
 * are asked for it. sharedMaterial() gives what a renderer draws with, while material() makes a
 * private copy at the first call, so edits to that copy stay with one renderer. Loading returns a
 * Result whose error names the place in the file.
 */
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/render/material_library.h"
#include "platform/render/renderer.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

const Color RED{1, 0, 0, 1};
const Color SKY{0.31f, 0.765f, 0.969f, 1};

struct MaterialTest : ::testing::Test {
  World world{test::Headless()};
  MaterialLibrary& lib = MaterialLibrary::Of(world);
  std::shared_ptr<Material> ball = std::make_shared<Material>("Ball1");
  // ASSERT_TRUE needs a function returning void, so the setup sits here and not in a constructor;
  // if it fails, the test body is skipped. The fixture keeps its own pointer to the material so
  // tests can compare identity, not just values.
  void SetUp() override {
    ball->SetColor(BASE_COLOR, SKY);
    ball->SetFloat(SMOOTHNESS, 0.8f);
    ASSERT_TRUE(lib.Add(ball));
  }
  MeshRenderer* MakeBall(const char* name) {
    Object* o = world.CreateObject(name);
    auto* r = o->AddComponent<MeshRenderer>();
    r->materialRef.name = "Ball1";  // as content sets it
    return r;
  }
};

TEST_F(MaterialTest, OwnCopyNeverChangesTheSharedMaterial) {
  MeshRenderer* a = MakeBall("a");
  MeshRenderer* b = MakeBall("b");
  EXPECT_EQ(a->sharedMaterial(), ball);
  EXPECT_EQ(b->sharedMaterial(), ball);
  EXPECT_FALSE(a->hasOwnMaterial());

  // This call is what makes the copy; asking for sharedMaterial() above did not. From here a draws
  // with its own object, while b still draws with the library's.
  std::shared_ptr<Material> own = a->material();
  EXPECT_NE(own, ball);
  EXPECT_TRUE(a->hasOwnMaterial());
  EXPECT_EQ(own->color(), SKY);  // made from the shared one
  own->SetColor(RED);
  EXPECT_EQ(a->material(), own);        // made once
  EXPECT_EQ(a->sharedMaterial(), own);  // and drawn with
  EXPECT_EQ(ball->color(), SKY);
  EXPECT_EQ(b->sharedMaterial()->color(), SKY);

  // A clone draws with what its original draws with, and makes its own copy again on demand.
  Object* clone = world.Instantiate(*a->gameObject());
  auto* cr = clone->GetComponent<MeshRenderer>();
  EXPECT_EQ(cr->sharedMaterial(), own);
  // The clone points at the same object as a but does not own it. Its first material() call must
  // therefore copy again, or painting the clone white would also repaint a.
  EXPECT_FALSE(cr->hasOwnMaterial());
  cr->material()->SetColor(Color::White());
  EXPECT_EQ(own->color(), RED);

  // Setting a shared material drops the private copy together with its edits, so the red is gone
  // and the sky colour shows again.
  a->SetSharedMaterial(ball);
  EXPECT_FALSE(a->hasOwnMaterial());
  EXPECT_EQ(a->sharedMaterial()->color(), SKY);
}

TEST_F(MaterialTest, BlendInterpolatesColoursFloatsAndTextures) {
  Material to("Ball2");
  to.SetColor(BASE_COLOR, RED);
  to.SetFloat(SMOOTHNESS, 0.2f);
  to.SetColor(EMISSION_COLOR, {2, 2, 2, 2});  // only in the target
  to.SetTextureOffset(BASE_MAP, {1, 0});

  Material m("blend");
  // Halfway, red is (0.31 + 1) / 2 = 0.655, green 0.765 / 2 = 0.3825 and smoothness (0.8 + 0.2) /
  // 2 = 0.5. A property found in only one material is taken whole instead of being blended with
  // zero, so emission stays 2 and does not become 1.
  m.Lerp(*ball, to, 0.5f);
  Color c = m.color();
  EXPECT_NEAR(c.r, (SKY.r + 1) / 2, 1e-6f);
  EXPECT_NEAR(c.g, SKY.g / 2, 1e-6f);
  EXPECT_NEAR(m.GetFloat(SMOOTHNESS), 0.5f, 1e-6f);
  EXPECT_EQ(m.GetColor(EMISSION_COLOR), (Color{2, 2, 2, 2}));
  EXPECT_EQ(m.GetTextureOffset(BASE_MAP), Vec2(1, 0));  // only in the target as well
  // Blending replaces properties but leaves the name of the receiving material alone.
  EXPECT_EQ(m.name, "blend");

  // A weight of 7 acts as 1. Extrapolating would push the colour far past the target, with red at
  // 0.31 + 7 * 0.69 = 5.14.
  m.Lerp(*ball, to, 7);  // clamped
  EXPECT_EQ(m.color(), RED);
  // Blending into itself (a renderer's own copy blended from its current state) works in place.
  m.Lerp(m, *ball, 1);
  EXPECT_EQ(m.color(), SKY);
  EXPECT_NEAR(m.GetFloat(SMOOTHNESS), 0.8f, 1e-6f);
}

TEST_F(MaterialTest, MissingPropertiesReadAsNeutralValues) {
  Material m;
  // White and a scale of 1 change nothing when multiplied in, so a property that was not set has
  // no effect. HasProperty is the way to tell unset from set to such a value.
  EXPECT_EQ(m.color(), Color::White());
  EXPECT_EQ(m.GetFloat("_Nothing"), 0);
  EXPECT_EQ(m.GetTextureScale(BASE_MAP), Vec2(1, 1));
  EXPECT_FALSE(m.HasProperty(EMISSION_COLOR));
  m.SetFloat("EDGE_1", 0.25f);
  EXPECT_TRUE(m.HasProperty("EDGE_1"));
  // The same name must give the same id on each call, and the id must lead back to the name.
  EXPECT_EQ(Material::PropertyToID("EDGE_1"), Material::PropertyToID("EDGE_1"));
  EXPECT_EQ(Material::PropertyName(Material::PropertyToID("EDGE_1")), "EDGE_1");
}

TEST_F(MaterialTest, LibraryFileLoadsAndNamesEveryError) {
  Result<void> good = lib.LoadJson(R"({"materials": [
      {"name": "Glass", "shader": "Glass", "renderQueue": 10,
       "colors": {"_BaseColor": "#B3E5FC40", "_EmissionColor": [0.1, 0.2, 0.3]},
       "floats": {"_Smoothness": 0.9},
       "textures": {"_BaseMap": {"scale": [2, 3], "offset": [0.25, 0]}}}]})",
                                   "materials.json");
  ASSERT_TRUE(good) << good.error();
  auto glass = lib.Find("Glass");
  ASSERT_TRUE(glass);
  EXPECT_EQ(glass->shader, "Glass");
  EXPECT_EQ(glass->renderQueue, 10);
  // The last two hex digits are alpha: 40 is 64 of 255, about 0.251. A colour given as three
  // numbers gets alpha 1, as the emission check shows.
  EXPECT_NEAR(glass->color().a, 64.0f / 255.0f, 1e-6f);
  EXPECT_EQ(glass->GetColor(EMISSION_COLOR), (Color{0.1f, 0.2f, 0.3f, 1}));
  EXPECT_EQ(glass->GetTextureScale(BASE_MAP), Vec2(2, 3));
  EXPECT_EQ(glass->GetTextureOffset(BASE_MAP), Vec2(0.25f, 0));

  // message is only a fragment of the error. The index in the path is the entry at fault, so a
  // repeated name is reported at the second entry, [1], not the first.
  struct Bad {
    const char* json;
    const char* message;
  } bad[] = {
      {"{", "materials.json: $: expected valid JSON"},
      {R"({"materials": {}})", "$.materials: expected an array"},
      {R"({"materials": [{"shader": "Lit"}]})", "$.materials[0].name: expected a non-empty string"},
      {R"({"materials": [{"name": "A", "colors": {"_BaseColor": "#12"}}]})",
       "$.materials[0].colors._BaseColor: expected a colour"},
      {R"({"materials": [{"name": "A", "floats": {"_X": "high"}}]})",
       "$.materials[0].floats._X: expected a number"},
      {R"({"materials": [{"name": "A", "colour": {}}]})", "$.materials[0].colour: expected one of name"},
      {R"({"materials": [{"name": "A"}, {"name": "A"}]})",
       "$.materials[1].name: expected a name not used before"},
      {R"({"materials": [{"name": "B", "textures": {"_BaseMap": {"scale": [1]}}}]})",
       "$.materials[0].textures._BaseMap.scale: expected an array of 2 numbers"},
  };
  // Taken after the good file, so Glass is included. The row with two entries named A has a valid
  // first entry, which would raise the size if entries were added before the whole file had been
  // checked.
  size_t before = lib.size();
  for (const Bad& b : bad) {
    Result<void> r = lib.LoadJson(b.json, "materials.json");
    EXPECT_FALSE(r) << b.json;
    EXPECT_NE(r.error().find(b.message), std::string::npos) << r.error();
  }
  EXPECT_EQ(lib.size(), before);  // a failed file adds nothing
  Result<void> missing = lib.LoadFile("/nonexistent/materials.json");
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.error().find("cannot be read"), std::string::npos);
}

TEST_F(MaterialTest, TheContentLibraryHoldsEveryBallSize) {
  Result<void> shipped = lib.LoadFile(std::filesystem::path(SM_SOURCE_DIR) / "content" / "materials.json");
  ASSERT_TRUE(shipped) << shipped.error();
  const char* look[] = {"#4FC3F7", "#66BB6A", "#FFCA28", "#FF7043", "#EC407A", "#AB47BC",
                        "#7986CB", "#26A69A", "#EF5350", "#FFA726", "#FFD700", "#37474F"};
  // Steps count from 1 and the array from 0, so Ball12 is compared with look[11]. SetUp has
  // already added a Ball1, so finding that name proves little; its colour has to tell, with red at
  // 79 / 255 = 0.3098 against the fixture's 0.31.
  for (int step = 1; step <= 12; ++step) {
    auto m = lib.Find("Ball" + std::to_string(step));
    ASSERT_TRUE(m) << step;
    Color want;
    ASSERT_TRUE(ParseHexColor(look[step - 1], want));
    EXPECT_EQ(m->color(), want) << step;
  }
}

TEST_F(MaterialTest, UnknownNameFallsBackToTheDefaultWithOneLogLine) {
  LogCapture log;
  Object* o = world.CreateObject("x");
  auto* r = o->AddComponent<SpriteRenderer>();
  r->materialRef.name = "NoSuch";
  EXPECT_EQ(r->sharedMaterial(), lib.Default());
  // Asked twice on purpose: the fallback must come back each time, but the log line only once, or
  // a renderer with a bad name would flood the log.
  EXPECT_EQ(r->sharedMaterial(), lib.Default());
  EXPECT_EQ(log.Count("material 'NoSuch' is not in the material library"), 1);
  EXPECT_EQ(o->AddComponent<MeshRenderer>()->sharedMaterial(), lib.Default());  // none set: default, no log
  // Counts all captured lines, so it also proves that the renderer without a name logged nothing.
  EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
}  // namespace sm
