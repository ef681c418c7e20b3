// Content files whose bytes are not the text they seem: a NUL (which the JSON parser takes for the end), UTF-16, and
// control bytes that a message would otherwise echo raw.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/content/content.h"
#include "platform/content/library.h"
#include "platform/input/input_settings.h"
#include "platform/physics/physics_settings.h"
#include "tests/platform/content/test_types.h"
#include "tests/support/headless.h"

namespace sm::content {
namespace {

// Feeds NUL bytes, UTF-16 text and control characters to the scene loader, the build list loader
// and two settings parsers, and checks the errors they give. The first test runs a table of
// scenes, each through its own in-memory Library, and compares whole messages. The second shows
// that the other ways in refuse such bytes too, once from disk and twice from a string.
const std::string P = "content/scenes/s.json: ";

TEST(ContentBytes, NulUtf16AndControlBytesAreRefusedNamingFileAndOffset) {
  content_test::RegisterTestTypes();
  // The explicit byte counts keep what follows a NUL, since a std::string made from a bare literal
  // stops there. In the first row the JSON takes offsets 0 to 14, the NUL is at 15 and seven
  // letters follow, 23 bytes in all.
  struct Case {
    std::string scene;
    // Control characters appear escaped: a key that decodes to bytes 07 and 1B is shown as
    // \x07\x1B, and a line break as \n.
    std::string error;  // the exact message
  } cases[] = {
      {std::string("{\"objects\": []}\0garbage", 23), P + "a NUL byte at offset 15; only text is accepted"},
      {std::string("{\"objects\": [{\"name\": \"a\0b\"}]}", 30), P + "a NUL byte at offset 24; only text is accepted"},
      {"\xFF\xFE{\0}\0", P + "is UTF-16 text (byte order mark FF FE); save it as UTF-8"},
      {std::string("{\0\"\0", 4),
       P + "looks like UTF-16 text without a byte order mark (every other byte is NUL); save it as UTF-8"},
      {"{\"objects\": [], \"\\u0007\\u001b[2J\": 1}",
       P + "$: unknown key \"\\x07\\x1B[2J\"; expected a scene: an object {\"objects\": [...]}"},
      {"{\"objects\": [{\"name\": \"K\", \"components\": [{\"type\": \"Kit\\nchen\"}]}]}",
       P + "$.objects[0].components[0].type: unknown component type 'Kit\\nchen'"},
  };
  for (const Case& c : cases) {
    Library lib("content", MemoryReader({{"scenes/s.json", c.scene}}));
    auto r = lib.Load("scenes/s.json", FileRole::Scene);
    ASSERT_FALSE(r.ok()) << c.error;
    EXPECT_EQ(r.error(), c.error);
  }
}

TEST(ContentBytes, TheBuildListAndTheSettingsFilesAreCheckedToo) {
  test::TempDir dir;
  std::filesystem::create_directories(dir.path() / "scenes");
  // The listed scene really exists, so the NUL is the only thing wrong with the build list.
  std::ofstream(dir.path() / "scenes" / "boot.json") << R"({"objects": []})";
  std::ofstream(dir.path() / "build.json", std::ios::binary)
      << std::string("{\"scenes\": [\"scenes/boot.json\"]}\0x", 34);
  auto list = LoadBuildList(dir.path());
  ASSERT_FALSE(list.ok());
  // Matches only part of the message, so the temporary folder in front of the file name does not
  // matter. The JSON before the NUL is 32 bytes long, hence offset 32.
  EXPECT_NE(list.error().find("build.json: a NUL byte at offset 32"), std::string::npos) << list.error();

  auto physics = PhysicsSettings::Parse(std::string("{}\0x", 4), "physics.json");
  ASSERT_FALSE(physics);
  EXPECT_EQ(physics.error(), "physics.json: a NUL byte at offset 2; only text is accepted");
  auto input = InputSettings::Parse(std::string("\xFE\xFF\0{", 4), "input.json");
  ASSERT_FALSE(input);
  EXPECT_EQ(input.error(), "input.json: is UTF-16 text (byte order mark FE FF); save it as UTF-8");
}

}  // namespace
}  // namespace sm::content
