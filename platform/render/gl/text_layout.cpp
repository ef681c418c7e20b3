#include "platform/render/gl/text_layout.h"

#include <algorithm>

namespace sm::gl {

char32_t NextCodePoint(std::string_view s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i++);
  if (c < 0x80) return c;
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  char32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (byte(i++) & 0x3F);
  }
  return cp;
}

Vec2 LayoutText(FontAtlas& font, std::string_view text, const TextLayoutSettings& s,
                std::vector<GlyphQuad>& out) {
  out.clear();
  const FontAtlas::Metrics& m = font.metrics(s.bold);
  float lineStep = m.lineHeight * s.lineSpacing;

  // Pass 1: glyphs on lines, each line from x = 0 on a baseline at y = 0; pass 2 moves every line into place.
  // Line bookkeeping lives in a small fixed array (no allocation); texts with more lines keep the last one
  // growing.
  struct Line {
    size_t endQuad = 0;
    float width = 0;
  };
  constexpr size_t MAX_LINES = 64;
  Line lines[MAX_LINES];
  size_t lineCount = 1;
  float pen = 0;
  bool canBreak = false;      // a space was seen on this line
  size_t wordQuad = 0;        // first quad of the current word
  float wordPen = 0;          // pen where the current word starts
  float widthBeforeWord = 0;  // line width up to the space before the word
  char32_t prev = 0;
  auto endLine = [&](size_t endQuad, float width) {
    if (lineCount >= MAX_LINES) return false;
    lines[lineCount - 1] = {endQuad, width};
    ++lineCount;
    return true;
  };
  for (size_t i = 0; i < text.size();) {
    char32_t c = NextCodePoint(text, i);
    if (c == U'\r') continue;
    if (c == U'\n') {
      if (endLine(out.size(), pen)) {
        pen = 0;
        prev = 0;
        canBreak = false;
      }
      continue;
    }
    const FontAtlas::Glyph& g = font.Get(c, s.bold);
    if (prev) pen += font.Kerning(prev, c, s.bold);
    prev = c;
    float advance = g.valid ? g.advance : 0.5f;
    if (c == U' ') {
      widthBeforeWord = pen;
      pen += advance + s.characterSpacing;
      wordQuad = out.size();
      wordPen = pen;
      canBreak = true;
      continue;
    }
    if (s.wrapWidth > 0 && canBreak && pen + std::max(g.x1, advance) > s.wrapWidth &&
        endLine(wordQuad, widthBeforeWord)) {
      // The overflowing word moves to a new line.
      for (size_t q = wordQuad; q < out.size(); ++q) {
        out[q].p0.x -= wordPen;
        out[q].p1.x -= wordPen;
      }
      pen -= wordPen;
      canBreak = false;
    }
    if (g.valid && g.x1 > g.x0)
      out.push_back({{pen + g.x0, g.y0}, {pen + g.x1, g.y1}, {g.u0, g.v1}, {g.u1, g.v0}});
    pen += advance + s.characterSpacing;
  }
  lines[lineCount - 1] = {out.size(), pen};

  // Pass 2: alignment.
  int col = int(s.alignment) % 3,
      row = int(s.alignment) / 3;  // col 0 left .. 2 right, row 0 upper .. 2 lower
  float n = float(lineCount);
  float top = s.boxMin.y + s.boxSize.y, bottom = s.boxMin.y;
  float baseline0;
  if (row == 0)
    baseline0 = top - m.ascender;
  else if (row == 2)
    baseline0 = bottom - m.descender + (n - 1) * lineStep;
  else {
    float visual = m.capHeight + (n - 1) * lineStep;
    baseline0 = (top + bottom) * 0.5f + visual * 0.5f - m.capHeight;
  }
  float maxWidth = 0;
  size_t q = 0;
  for (size_t l = 0; l < lineCount; ++l) {
    float w = lines[l].width;
    maxWidth = std::max(maxWidth, w);
    float x = col == 0 ? s.boxMin.x
                       : (col == 1 ? s.boxMin.x + (s.boxSize.x - w) * 0.5f : s.boxMin.x + s.boxSize.x - w);
    Vec2 shift(x, baseline0 - float(l) * lineStep);
    for (; q < lines[l].endQuad; ++q) {
      out[q].p0 += shift;
      out[q].p1 += shift;
    }
  }
  return {maxWidth, m.ascender - m.descender + (n - 1) * lineStep};
}

}  // namespace sm::gl
