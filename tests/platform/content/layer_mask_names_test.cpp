// Layer-mask fields in content: written as layer names (from physics.json) or, as before, as a number; an unknown
// name fails the load naming the file and the field.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/content/content.h"
#include "platform/core/object.h"
#include "tests/support/headless.h"

namespace sm::content {
namespace {

// Holds two int fields that differ in how they are registered: mask accepts layer names, plain
// does not. Starting mask at -1 lets an empty list show up as a written 0.
class MaskHolder : public Component {
  SM_COMPONENT(MaskHolder, Component)
  int mask = -1;
  int plain = 0;
  static void Reflect(TypeBuilder<MaskHolder>& t) {
    t.LayerMaskField<&MaskHolder::mask>("mask");
    t.Field<&MaskHolder::plain>("plain");
  }
};

constexpr const char* PHYSICS = R"({"layers": {"Default": 0, "Ball": 8, "Tray": 9, "Wall": 11}})";

struct LayerMaskNames : ::testing::Test {
  static void SetUpTestSuite() { TypeRegistry::Register<MaskHolder>(); }
  World world{test::Headless()};

  // Builds a one-component template around the given fields object, mounts it as mem and loads it.
  // Passing null for physics leaves physics.json out, and then Default is the only known layer
  // name. Each call mounts again in the same world, so a row of a table must get its own files and
  // not the previous row's.
  Result<Object*> Load(const std::string& fields, const char* physics = PHYSICS) {
    std::map<std::string, std::string> files{
        {"templates/t.json",
         R"({"name": "T", "components": [{"type": "MaskHolder", "fields": )" + fields + "}]}"}};
    if (physics) files["physics.json"] = physics;
    MountContent(world, "mem", MemoryReader(std::move(files)));
    return LoadTemplate(world, "mem", "templates/t.json");
  }
};

// A bare number is the mask itself, while a number inside a list is a layer: 513 is bits 0 and 9,
// and [9, "Ball"] is 512 + 256 = 768. Naming a layer twice sets its bit once, so Wall, Ball, Wall
// gives 2048 + 256 = 2304.
TEST_F(LayerMaskNames, NamesNumbersAndTheOldBitNumbersGiveTheSameMask) {
  struct Case {
    const char* fields;
    int mask;
  } cases[] = {
      {R"({"mask": ["Default", "Tray"]})", 1 | 1 << 9},
      {R"({"mask": 513})", 513},                        // stored content keeps loading
      {R"({"mask": ["Wall", "Ball", "Wall"]})", 1 << 8 | 1 << 11},
      {R"({"mask": [9, "Ball"]})", 1 << 9 | 1 << 8},    // a layer number, as `layer` takes it
      {R"({"mask": []})", 0},
      {R"({"mask": -1})", -1},                          // every layer
  };
  for (const Case& c : cases) {
    auto r = Load(c.fields);
    ASSERT_TRUE(r.ok()) << c.fields << ": " << r.error();
    EXPECT_EQ(r.value()->GetComponent<MaskHolder>()->mask, c.mask) << c.fields;
  }
}

TEST_F(LayerMaskNames, WhatIsNotALayerFailsNamingFileAndField) {
  struct Case {
    const char* fields;
    const char* physics;
    const char* error;
  } cases[] = {
      {R"({"mask": ["Default", "Trey"]})", PHYSICS,
       "mem/templates/t.json: $.components[0].fields.mask[1]: unknown layer 'Trey' (known: Default, Ball, Tray, "
       "Wall, or a number 0..31)"},
      {R"({"mask": [true]})", PHYSICS,
       "mem/templates/t.json: $.components[0].fields.mask[0]: expected a layer name or a number 0..31, got true"},
      {R"({"mask": [32]})", PHYSICS,
       "mem/templates/t.json: $.components[0].fields.mask[0]: expected a layer name or a number 0..31, got the number 32"},
      {R"({"mask": "Ball"})", PHYSICS,
       "mem/templates/t.json: $.components[0].fields.mask: expected a list of layer names or an integer mask, got a "
       "string (\"Ball\")"},
      {R"({"mask": ["Ball"]})", nullptr,
       "mem/templates/t.json: $.components[0].fields.mask[0]: unknown layer 'Ball' (known: Default, or a number "
       "0..31)"},
      // Names are for layer masks only: any other int field keeps refusing them.
      {R"({"plain": ["Ball"]})", PHYSICS,
       "mem/templates/t.json: $.components[0].fields.plain: expected an integer in -2147483648..2147483647, got an "
       "array"},
  };
  for (const Case& c : cases) {
    auto r = Load(c.fields, c.physics);
    ASSERT_FALSE(r.ok()) << c.fields;
    // The whole text is compared, so wording, file prefix and field path are all pinned; a bad
    // list element adds its index, as in mask[1] for the second name.
    EXPECT_EQ(r.error(), c.error);
  }
}

// The check works on a folder, not on a mounted world, and has to find the broken template
// although no scene uses it.
TEST_F(LayerMaskNames, TheContentCheckReportsAnUnknownName) {
  test::TempDir dir;
  auto write = [&](const char* file, const std::string& text) {
    std::filesystem::create_directories((dir.path() / file).parent_path());
    std::ofstream(dir.path() / file) << text;
  };
  write("build.json", R"({"scenes": ["scenes/boot.json"]})");
  write("scenes/boot.json", R"({"objects": [{"name": "A"}]})");
  write("physics.json", PHYSICS);
  write("templates/t.json", R"({"name": "T", "components": [{"type": "MaskHolder", "fields": {"mask": ["Bal"]}}]})");
  const auto problems = CheckContent(dir.path());
  // The other files are valid, so exactly one problem proves they raise none.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("templates/t.json: $.components[0].fields.mask[0]: unknown layer 'Bal'"),
            std::string::npos)
      << problems[0];
}

}  // namespace
}  // namespace sm::content
