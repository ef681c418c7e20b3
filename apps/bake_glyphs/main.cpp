// sm_bake_glyphs CONTENT_DIR OUT_FILE: rasterises printable ASCII and every other character found in the content
// folder's .json files, in the regular and the bold face, and writes the glyph atlas the renderer starts from.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/render/gl/font_atlas.h"

namespace fs = std::filesystem;

namespace {

// The code points of UTF-8 text; malformed bytes are skipped (they cannot be shown either way).
void CollectCodePoints(const std::string& text, std::set<char32_t>& out) {
  for (size_t i = 0; i < text.size();) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + size_t(n) > text.size()) {
      ++i;
      continue;
    }
    char32_t c = n == 1 ? b : char32_t(b & (0x7F >> n));
    bool ok = true;
    for (int k = 1; k < n; ++k) {
      unsigned char t = static_cast<unsigned char>(text[i + size_t(k)]);
      ok = ok && (t >> 6) == 2;
      c = c << 6 | char32_t(t & 0x3F);
    }
    if (ok && c >= 0xA0 && c <= 0x10FFFF) out.insert(c);
    i += ok ? size_t(n) : 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: sm_bake_glyphs CONTENT_DIR OUT_FILE\n");
    return 2;
  }
  fs::path content = argv[1], out = argv[2];
  fs::path regular, bold;
  sm::gl::FontAtlas::FindFonts(content, regular, bold);
  if (regular.empty()) {
    std::fprintf(stderr, "sm_bake_glyphs: no DejaVu fonts in '%s/fonts'\n", content.string().c_str());
    return 2;
  }
  std::set<char32_t> chars;
  for (char32_t c = 32; c < 127; ++c) chars.insert(c);
  std::error_code ec;
  for (fs::recursive_directory_iterator it(content, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
    std::ifstream in(it->path(), std::ios::binary);
    CollectCodePoints(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), chars);
  }
  sm::gl::FontAtlas atlas;
  std::string error;
  if (!atlas.Load(regular, bold, error)) {
    std::fprintf(stderr, "sm_bake_glyphs: %s\n", error.c_str());
    return 1;
  }
  for (bool face : {false, true})
    for (char32_t c : chars) (void)atlas.Get(c, face);
  fs::create_directories(out.parent_path(), ec);
  fs::path partial = out;
  partial += ".partial";
  // Written aside and renamed, so that a stopped build never leaves a truncated atlas for the game to reject.
  if (!atlas.SaveBaked(partial, error)) {
    std::fprintf(stderr, "sm_bake_glyphs: %s\n", error.c_str());
    return 1;
  }
  fs::rename(partial, out, ec);
  if (ec) {
    std::fprintf(stderr, "sm_bake_glyphs: cannot move the atlas to '%s': %s\n", out.string().c_str(),
                 ec.message().c_str());
    return 1;
  }
  std::printf("sm_bake_glyphs: %zu glyphs in %s\n", atlas.glyphCount(), out.string().c_str());
  return 0;
}
