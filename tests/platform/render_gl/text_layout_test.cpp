#include "platform/render/gl/text_layout.h"

#include <gtest/gtest.h>

namespace sm::gl {
namespace {

struct TextLayoutTest : ::testing::Test {
  FontAtlas font;
  std::vector<GlyphQuad> quads;
  void SetUp() override {
    std::filesystem::path regular, bold;
    FontAtlas::FindFonts(std::filesystem::path(SM_SOURCE_DIR) / "content", regular, bold);
    ASSERT_FALSE(regular.empty()) << "the DejaVu fonts are missing from content/fonts";
    std::string err;
    ASSERT_TRUE(font.Load(regular, bold, err)) << err;
  }
  /// Bounds of every glyph quad laid out.
  void Bounds(Vec2& lo, Vec2& hi) const {
    lo = Vec2(1e9f);
    hi = Vec2(-1e9f);
    for (const GlyphQuad& q : quads) {
      lo = glm::min(lo, q.p0);
      hi = glm::max(hi, q.p1);
    }
  }
};

TEST_F(TextLayoutTest, AlignmentPlacesTheBlockInItsBox) {
  TextLayoutSettings s;
  s.bold = true;
  s.boxMin = {-2, -1};
  s.boxSize = {4, 2};
  const float pad =
      float(FontAtlas::SPREAD_PX) / float(FontAtlas::PIXEL_SIZE);  // distance-field margin of a quad
  struct Case {
    TextAlignment a;
    int col, row;
  } cases[] = {{TextAlignment::UpperLeft, 0, 0},
               {TextAlignment::MiddleCenter, 1, 1},
               {TextAlignment::LowerRight, 2, 2}};
  for (const Case& c : cases) {
    s.alignment = c.a;
    Vec2 size = LayoutText(font, "1024", s, quads);
    ASSERT_EQ(quads.size(), 4u);
    Vec2 lo, hi;
    Bounds(lo, hi);
    lo += pad;
    hi -= pad;
    float x = c.col == 0 ? lo.x : (c.col == 1 ? (lo.x + hi.x) / 2 : hi.x);
    EXPECT_NEAR(x, float(c.col - 1) * 2, 0.15f) << int(c.a);  // glyph side bearings
    // Digits sit on the baseline and reach the cap height: a middle alignment centres them on the box; upper
    // and lower ones keep them inside it, near the edge.
    float y = c.row == 0 ? hi.y : (c.row == 1 ? (lo.y + hi.y) / 2 : lo.y);
    EXPECT_NEAR(y, float(1 - c.row) * 0.85f, 0.16f) << int(c.a);
    EXPECT_GT(size.x, 2);
  }
}

TEST_F(TextLayoutTest, WrapsAtSpacesAndDecodesUtf8) {
  TextLayoutSettings s;
  s.alignment = TextAlignment::UpperLeft;
  s.boxSize = {0, 0};
  LayoutText(font, "Drag to aim \xC2\xB7 Release to shoot", s, quads);
  size_t oneLine = quads.size();
  EXPECT_EQ(oneLine, 24u);  // every visible character, the middle dot included
  Vec2 lo, hi;
  Bounds(lo, hi);
  float lineHeight = hi.y - lo.y;

  s.wrapWidth = 5;  // em: a few words per line
  Vec2 size = LayoutText(font, "Drag to aim \xC2\xB7 Release to shoot", s, quads);
  EXPECT_EQ(quads.size(), oneLine);
  EXPECT_LE(size.x, 5.0f + 1e-3f);
  Bounds(lo, hi);
  EXPECT_GT(hi.y - lo.y, 2 * lineHeight);  // three lines or more
  for (const GlyphQuad& q : quads) EXPECT_LE(q.p1.x, 5.5f);

  // Malformed bytes do not stop the text.
  size_t i = 0;
  EXPECT_EQ(NextCodePoint("\xC3", i), char32_t(0xFFFD));
  i = 0;
  EXPECT_EQ(NextCodePoint("\xE2\x82\xAC", i), char32_t(0x20AC));
  EXPECT_EQ(i, 3u);
  LayoutText(font,
             "a\xFF"
             "b\nc",
             s, quads);
  EXPECT_EQ(quads.size(), 4u);  // a, replacement (or '?'), b, c
}

}  // namespace
}  // namespace sm::gl
