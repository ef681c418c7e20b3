// The baked glyph atlas: what the build writes is what the game reads, a damaged file changes nothing, and a
// character the bake did not see is still drawn once the fonts open on demand.
#include "platform/render/gl/font_atlas.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace sm::gl {
namespace {
namespace fs = std::filesystem;

// Gives each test the font paths and one scratch atlas file. Bake writes that file from the real
// fonts, and the tests then load it into a fresh FontAtlas, so nothing carries over in memory.
struct FontAtlasTest : ::testing::Test {
  fs::path regular, bold;
  // The process id keeps test processes running in parallel from overwriting each other's file.
  fs::path file = fs::temp_directory_path() / ("sm_atlas_" + std::to_string(::getpid()) + ".atlas");
  void SetUp() override {
    FontAtlas::FindFonts(fs::path(SM_SOURCE_DIR) / "content", regular, bold);
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs with an empty
    // regular path.
    ASSERT_FALSE(regular.empty()) << "the DejaVu fonts are missing from content/fonts";
  }
  void TearDown() override { fs::remove(file); }
  void Bake(const std::u32string& chars) {
    FontAtlas a;
    std::string err;
    ASSERT_TRUE(a.Load(regular, bold, err)) << err;
    // Get is called for its side effect: asking for a character puts its glyph in the atlas, and
    // SaveBaked writes what has been gathered, in both weights.
    for (char32_t c : chars) {
      (void)a.Get(c, false);
      (void)a.Get(c, true);
    }
    ASSERT_TRUE(a.SaveBaked(file, err)) << err;
  }
};

TEST_F(FontAtlasTest, ABakedAtlasReadsBackGlyphForGlyphWithMetricsKerningAndPixels) {
  FontAtlas raster;
  std::string err;
  ASSERT_TRUE(raster.Load(regular, bold, err)) << err;
  // Holds the pairs AV and To for the kerning checks below; repeated letters ask again for a glyph
  // already present.
  const std::u32string text = U"AVATAR To 2048 \u00B7 \u00D7";
  for (char32_t c : text) {
    (void)raster.Get(c, false);
    (void)raster.Get(c, true);
  }
  ASSERT_TRUE(raster.SaveBaked(file, err)) << err;

  FontAtlas baked;
  ASSERT_TRUE(baked.LoadBaked(file, err)) << err;  // no fonts named: everything must come from the file
  // Count and pixels are compared before any Get on the baked atlas, so a lookup cannot have
  // altered them.
  EXPECT_EQ(baked.glyphCount(), raster.glyphCount());
  EXPECT_EQ(baked.pixels(), raster.pixels());
  for (bool b : {false, true}) {
    EXPECT_FLOAT_EQ(baked.metrics(b).capHeight, raster.metrics(b).capHeight);
    EXPECT_FLOAT_EQ(baked.metrics(b).lineHeight, raster.metrics(b).lineHeight);
    for (char32_t c : text) {
      const FontAtlas::Glyph &x = raster.Get(c, b), &y = baked.Get(c, b);
      EXPECT_EQ(x.valid, y.valid);
      EXPECT_FLOAT_EQ(x.advance, y.advance);
      EXPECT_FLOAT_EQ(x.u0, y.u0);
      EXPECT_FLOAT_EQ(x.y1, y.y1);
    }
  }
  // Without this, two atlases that both lost their kerning would agree on 0 and pass.
  EXPECT_NE(raster.Kerning(U'A', U'V', true), 0.0f) << "the fixture needs a kerned pair";
  EXPECT_FLOAT_EQ(baked.Kerning(U'A', U'V', true), raster.Kerning(U'A', U'V', true));
  EXPECT_FLOAT_EQ(baked.Kerning(U'T', U'o', false), raster.Kerning(U'T', U'o', false));
}

TEST_F(FontAtlasTest, ACharacterOutsideTheBakeIsRasterisedWhenTheFontsOpenOnDemand) {
  Bake(U"AB");
  FontAtlas a;
  std::string err;
  ASSERT_TRUE(a.LoadBaked(file, err)) << err;
  a.SetFontFiles(regular, bold);
  // Read after SetFontFiles, so the rise checked below comes from drawing the new glyph.
  uint32_t before = a.version();
  const FontAtlas::Glyph& omega = a.Get(U'\u03A9', true);
  EXPECT_TRUE(omega.valid);
  EXPECT_GT(omega.u1, omega.u0);
  EXPECT_GT(a.version(), before) << "the texture must be uploaded again";
  // Placed after the baked glyphs, not over them.
  const FontAtlas::Glyph& b = a.Get(U'B', true);
  // Omega must either start on a lower row than B or begin at or past B's right edge.
  EXPECT_TRUE(omega.v0 > b.v0 || omega.u0 >= b.u1);
}

TEST_F(FontAtlasTest, WithoutFontsACharacterOutsideTheBakeIsDrawnAsTheQuestionMark) {
  Bake(U"?A");
  FontAtlas a;
  std::string err;
  ASSERT_TRUE(a.LoadBaked(file, err)) << err;
  // No font files are set here, so Z can only borrow the baked question mark; that is why Bake
  // includes it. Equal u0 shows both use the same spot in the texture.
  const FontAtlas::Glyph &q = a.Get(U'?', false), &z = a.Get(U'Z', false);
  EXPECT_TRUE(z.valid);
  EXPECT_FLOAT_EQ(z.u0, q.u0);
}

TEST_F(FontAtlasTest, ADamagedFileIsRefusedNamingItAndLeavesTheAtlasAsItWas) {
  Bake(U"ABC");
  std::ifstream in(file, std::ios::binary);
  // The extra parentheses around the first iterator stop this from being parsed as a function
  // declaration.
  std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  // The cuts at 10 and 120 bytes depend on the file layout. If the header or glyph records change
  // size, check that they still land in the named sections, since all three cuts expect the same
  // message.
  struct Case {
    const char* what;
    std::string bytes;
    const char* says;
  } cases[] = {
      {"empty", "", "is not a glyph atlas"},
      {"another kind of file", "PNG\x89rest", "is not a glyph atlas"},
      {"cut in the header", whole.substr(0, 10), "truncated"},
      {"cut in the glyphs", whole.substr(0, 120), "truncated"},
      {"cut in the pixels", whole.substr(0, whole.size() - 1), "truncated"},
      {"with bytes after the pixels", whole + "x", "bytes after its pixels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // LoadBaked opens it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
    FontAtlas a;
    std::string err;
    ASSERT_TRUE(a.Load(regular, bold, err)) << err;
    // Copied rather than held by reference, so the last check compares against the old value. The
    // version is read after this Get, which may itself raise it by adding X.
    const FontAtlas::Glyph before = a.Get(U'X', false);
    uint32_t version = a.version();
    EXPECT_FALSE(a.LoadBaked(file, err));
    EXPECT_NE(err.find(file.string()), std::string::npos) << err;
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    EXPECT_EQ(a.version(), version);
    EXPECT_FLOAT_EQ(a.Get(U'X', false).u0, before.u0);
  }
}

}  // namespace
}  // namespace sm::gl
