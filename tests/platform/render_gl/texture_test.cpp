// Images from PNG files and the materials that name them: decoding, refusal of paths that leave the content folder,
// and content errors that name the file and the field.
#include "platform/render/texture.h"

#include <gtest/gtest.h>

#include <fstream>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "apps/softmerge/check_content.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/material_library.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

namespace fs = std::filesystem;

/// A 2 x 2 PNG: red, green on the top row; blue, half-transparent white below.
void WritePng(const fs::path& p) {
  // Four bytes per texel, rows from the top. The closing 128 is the alpha of the white texel, the
  // byte at index 15 that the decoding test reads back.
  const uint8_t px[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
  fs::create_directories(p.parent_path());
  // The stride of 8 is 2 texels of 4 bytes. A failed ASSERT leaves this helper but not its caller,
  // so the calling test runs on and fails again at its own load.
  ASSERT_TRUE(stbi_write_png(p.string().c_str(), 2, 2, 4, px, 8));
}

// Binary mode keeps the bytes as given, with no newline translation. The stream is a temporary
// that closes at the end of the statement, so the text is on disk before a loader opens the file.
void WriteText(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// The texture name is spliced into the JSON as it stands, so it must be one that needs no
// escaping. The material's place, index 0 of the array, is what the expected error paths refer to.
std::string Materials(const std::string& texture) {
  return R"({"materials": [{"name": "Belt", "textures": {"_BaseMap": {"texture": ")" + texture +
         R"(", "scale": [2, 1], "offset": [0.5, 0]}}}]})";
}

TEST(Texture, APngDecodesTopRowFirstAndBrokenOrMissingFilesSayWhy) {
  test::TempDir dir;
  WritePng(dir.path() / "t.png");
  TextureData t;
  std::string error;
  ASSERT_TRUE(LoadTextureFile(dir.path() / "t.png", t, error)) << error;
  EXPECT_EQ(t.width, 2);
  EXPECT_EQ(t.height, 2);
  // The first texel settles the row order: a decoder that stored the bottom row first would give
  // blue, 0 0 255, here.
  EXPECT_EQ(std::vector<uint8_t>(t.rgba.begin(), t.rgba.begin() + 4), (std::vector<uint8_t>{255, 0, 0, 255}));
  EXPECT_EQ(t.rgba[15], 128);

  // The first four bytes are those of a PNG signature and the rest is not, so a glance at the
  // start alone cannot tell that this is no image.
  WriteText(dir.path() / "broken.png", "\x89PNG not really");
  // The copy is taken before the failing load, because the same object is passed in again and its
  // pixels have to survive.
  TextureData kept = t;
  EXPECT_FALSE(LoadTextureFile(dir.path() / "broken.png", t, error));
  EXPECT_NE(error.find("broken.png: is not an image"), std::string::npos) << error;
  EXPECT_EQ(t.rgba, kept.rgba) << "a failed load leaves the texture as it was";
  EXPECT_FALSE(LoadTextureFile(dir.path() / "none.png", t, error));
  EXPECT_NE(error.find("none.png: cannot be read"), std::string::npos) << error;
}

TEST(Texture, OnlyPathsInsideTheContentFolderAreTextureNames) {
  for (const char* ok : {"textures/belt.png", "a.png", "deep/er/x.png"}) EXPECT_TRUE(IsSafeAssetPath(ok)) << ok;
  // The bad names are an empty one, an absolute one, a parent step at the start, one hidden behind
  // a folder and a backslash. "textures/../../x.png" goes down one level and up two, so it ends
  // one above the root.
  for (const char* bad : {"", "/etc/passwd", "../x.png", "textures/../../x.png", "a\\b.png"})
    EXPECT_FALSE(IsSafeAssetPath(bad)) << bad;
}

TEST(Texture, TheLibraryDecodesOnceAndReportsAFailedNameOnce) {
  test::TempDir dir;
  WritePng(dir.path() / "textures" / "t.png");
  World world(test::Headless());
  TextureLibrary& lib = TextureLibrary::Of(world);
  lib.SetRoot(dir.path());
  const TextureData* a = lib.Find("textures/t.png");
  ASSERT_NE(a, nullptr);
  // Comparing addresses shows that the second lookup hands back the stored texture.
  EXPECT_EQ(lib.Find("textures/t.png"), a);
  // The capture starts after the good lookups. Three failing lookups follow but just two names, so
  // a repeated failure has to stay silent.
  LogCapture log;
  EXPECT_EQ(lib.Find("textures/none.png"), nullptr);
  EXPECT_EQ(lib.Find("textures/none.png"), nullptr);
  EXPECT_EQ(lib.Find("../t.png"), nullptr);
  EXPECT_EQ(log.Lines().size(), 2u) << "one line per name";
}

TEST(Texture, MaterialsNamingAMissingBrokenOrOutsideImageAreRejectedNamingFileAndField) {
  test::TempDir dir;
  WritePng(dir.path() / "textures" / "belt.png");
  WriteText(dir.path() / "textures" / "broken.png", "nope");
  World world(test::Headless());
  MaterialLibrary& lib = MaterialLibrary::Of(world);

  WriteText(dir.path() / "materials.json", Materials("textures/belt.png"));
  Result<void> loaded = lib.LoadFile(dir.path() / "materials.json");
  ASSERT_TRUE(loaded) << loaded.error();
  auto belt = lib.Find("Belt");
  ASSERT_TRUE(belt);
  EXPECT_EQ(belt->GetTexture(Material::PropertyToID(BASE_MAP)), "textures/belt.png");
  EXPECT_EQ(belt->GetTextureScale(BASE_MAP), Vec2(2, 1));
  EXPECT_NE(TextureLibrary::Of(world).Find("textures/belt.png"), nullptr) << "decoded while loading";

  struct Case {
    const char* texture;
    const char* says;
  };
  for (const Case& c : {Case{"textures/none.png", "cannot be read"}, Case{"textures/broken.png", "is not an image"},
                        Case{"../belt.png", "inside the content folder"}}) {
    // Libraries are reached through their world, so a new world starts without the Belt loaded
    // above. With the old one the last check of the loop would find that material.
    World fresh(test::Headless());
    WriteText(dir.path() / "materials.json", Materials(c.texture));
    Result<void> r = MaterialLibrary::Of(fresh).LoadFile(dir.path() / "materials.json");
    ASSERT_FALSE(r) << c.texture;
    const std::string& error = r.error();
    EXPECT_NE(error.find("materials.json: $.materials[0].textures._BaseMap.texture"), std::string::npos) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(MaterialLibrary::Of(fresh).Find("Belt"), nullptr) << "nothing is added";
  }

  // The content check reports it the same way.
  WriteText(dir.path() / "materials.json", Materials("textures/none.png"));
  auto problems = softmerge::CheckMaterials(dir.path());
  // The count is asserted, not just expected, because the lines below index the first problem.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("textures._BaseMap.texture"), std::string::npos) << problems[0];
  EXPECT_NE(problems[0].find("none.png"), std::string::npos) << problems[0];
}

}  // namespace
}  // namespace sm
