/*
 * Checks how physics settings are read from JSON, checked for mistakes and put to use by the layer
 * lookups. Settings come from Load with a path, from Parse with text and a name to print in
 * errors, or from Defaults; the first two return either settings or an error text. SetProject
 * installs one set as state that outlives the call, and LayerMask answers from it, so it has to
 * run before a lookup that depends on the file.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/core/log.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics_settings.h"

namespace sm {
namespace {

class SettingsTest : public ::testing::Test {
 protected:
  // The installed settings outlive a test, so each test ends by putting the defaults back, even
  // after a failed assertion. Without this, layer names from the content file would leak into
  // whichever test runs next.
  ~SettingsTest() override { PhysicsSettings::SetProject(PhysicsSettings::Defaults()); }
};

TEST_F(SettingsTest, ContentFileLoadsAndDrivesLayerMasks) {
  const char* env = std::getenv("SM_SOURCE_DIR");
  // The environment variable wins over the compiled-in path, so the same binary can run against a
  // source tree in another place.
  const std::filesystem::path root = env ? env : SM_SOURCE_DIR;
  auto s = PhysicsSettings::Load(root / "content/physics.json");
  ASSERT_TRUE(s) << s.error();
  PhysicsSettings::SetProject(*s);

  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  int ball = LayerMask::NameToLayer("Ball"), aim = LayerMask::NameToLayer("Aim");
  // At least 1 rules out both -1, the answer for an unknown name, and 0, which belongs to Default.
  // It also keeps the shifts below from using a negative count.
  ASSERT_GE(ball, 1);
  ASSERT_GE(aim, 1);
  EXPECT_EQ(LayerMask::LayerToName(ball), "Ball");
  // Each name sets the bit at its layer number. Default gives bit 0; if Ball were layer 3, the
  // mask would be 1 | 8 = 9.
  EXPECT_EQ(LayerMask::GetMask({"Default", "Ball"}), 1u | (1u << ball));
  EXPECT_FALSE(s->Collide(aim, ball));
  EXPECT_FALSE(s->Collide(ball, aim));  // pairs are symmetric
  EXPECT_TRUE(s->Collide(ball, ball));

  LogCapture log;
  // An unknown name adds no bit and logs one line, while the known names still count. The capture
  // has to exist before this call to see that line.
  EXPECT_EQ(LayerMask::GetMask({"Ball", "NoSuchLayer"}), 1u << ball);
  EXPECT_EQ(log.Count("NoSuchLayer"), 1);
  EXPECT_EQ(LayerMask::NameToLayer("NoSuchLayer"), -1);
  EXPECT_EQ(LayerMask::LayerToName(40), "");
}

TEST_F(SettingsTest, DefaultsNameLayerZeroAndCollideEverything) {
  PhysicsSettings s = PhysicsSettings::Defaults();
  EXPECT_EQ(s.layerNames[0], "Default");
  for (int a = 0; a < LAYER_COUNT; ++a)
    for (int b = 0; b < LAYER_COUNT; ++b) ASSERT_TRUE(s.Collide(a, b));
  // Layers run from 0 to 31, so -1 and 32 sit just outside each end. They must answer false and
  // not index the matrix.
  EXPECT_FALSE(s.Collide(-1, 0));
  EXPECT_FALSE(s.Collide(0, 32));
}

TEST_F(SettingsTest, OptionalEntriesAndSelfPairs) {
  // A listed pair switches its collision off; pairs not listed stay on. Ghost against itself
  // therefore clears only (3, 3) and leaves (3, 0) colliding.
  auto s = PhysicsSettings::Parse(
      R"({"layers": {"Ghost": 3}, "collisionMatrix": [["Ghost", "Ghost"]], "gravity": [0, -2, 1],
          "solverIterations": 4})",
      "t.json");
  ASSERT_TRUE(s) << s.error();
  EXPECT_EQ(s->layerNames[0], "Default");  // layer 0 keeps its name when the file does not give it
  EXPECT_FALSE(s->Collide(3, 3));
  EXPECT_TRUE(s->Collide(3, 0));
  EXPECT_EQ(s->gravity, Vec3(0, -2, 1));
  EXPECT_EQ(s->solverIterations, 4);
}

struct BadCase {
  const char* json;
  const char* expected;  // a part of the error
};

TEST_F(SettingsTest, BadFilesNameTheFileAndThePath) {
  // Each row holds one mistake. The error has to point at the exact entry: with A and B both on
  // layer 4 it blames B, the later one, and a bad second name in the second pair is reported as
  // [1][1].
  const BadCase cases[] = {
      {"{", "p.json: not valid JSON"},
      {"[]", "p.json: $: expected an object"},
      {R"({"layer": {}})", "p.json: $.layer: unknown entry"},
      {R"({"layers": []})", "p.json: $.layers: expected an object"},
      {R"({"layers": {"Ball": 32}})", "p.json: $.layers.Ball: expected a layer number 0..31"},
      {R"({"layers": {"Ball": 1.5}})", "$.layers.Ball: expected a layer number"},
      {R"({"layers": {"A": 4, "B": 4}})", "$.layers.B: layer 4 is already named \"A\""},
      {R"({"layers": {"A": 4}, "collisionMatrix": {}})", "$.collisionMatrix: expected a list"},
      {R"({"layers": {"A": 4}, "collisionMatrix": [["A"]]})", "$.collisionMatrix[0]: expected a pair"},
      {R"({"layers": {"A": 4}, "collisionMatrix": [["A", 3]]})", "$.collisionMatrix[0][1]: expected a layer name"},
      {R"({"layers": {"A": 4}, "collisionMatrix": [["A", "A"], ["A", "Nope"]]})",
       "$.collisionMatrix[1][1]: unknown layer \"Nope\""},
      {R"({"gravity": [0, -9.8]})", "$.gravity: expected three numbers"},
      {R"({"solverIterations": 0})", "$.solverIterations: expected a whole number 1..100"},
  };
  for (const BadCase& c : cases) {
    auto s = PhysicsSettings::Parse(c.json, "p.json");
    EXPECT_FALSE(s) << c.json;
    EXPECT_NE(s.error().find(c.expected), std::string::npos) << c.json << " gave: " << s.error();
  }
  auto missing = PhysicsSettings::Load("/nonexistent/physics.json");
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.error().find("/nonexistent/physics.json: cannot be read"), std::string::npos);
}

}  // namespace
}  // namespace sm
