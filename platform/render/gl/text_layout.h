#pragma once
/// Text layout: a UTF-8 string, a font and a box in, glyph quads in em units out (the caller scales by the
/// font size). Middle alignments centre capitals and digits on the box's centre line, which is what labels
/// want.
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/gl/font_atlas.h"
#include "platform/render/text.h"

namespace sm::gl {

struct GlyphQuad {
  Vec2 p0, p1;    // lower-left and upper-right corners, em units, y up
  Vec2 uv0, uv1;  // atlas coordinates of p0 and p1 (uv0.y is the bottom row)
};

struct TextLayoutSettings {
  bool bold = false;
  TextAlignment alignment = TextAlignment::MiddleCenter;
  float lineSpacing = 1;       // multiple of the font's line height
  float characterSpacing = 0;  // em units
  float wrapWidth = 0;         // em units; 0: no wrapping
  Vec2 boxMin{0, 0};           // the box to align in, em units (a zero-size box aligns around its point)
  Vec2 boxSize{0, 0};
};

/// Decodes the next code point of UTF-8 text at `i` (advancing it); malformed bytes read as U+FFFD.
[[nodiscard]] char32_t NextCodePoint(std::string_view s, size_t& i);

/// Lays `text` out into `out` (cleared first; reuses its storage). Returns the size of the text block in em
/// units.
Vec2 LayoutText(FontAtlas& font, std::string_view text, const TextLayoutSettings& settings,
                std::vector<GlyphQuad>& out);

}  // namespace sm::gl
