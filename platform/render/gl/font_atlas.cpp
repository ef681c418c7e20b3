/*
 * Serves glyphs and kerning from caches, rasterising with FreeType when a character is first asked
 * for. Get looks in the cache, Rasterise opens the fonts if needed and renders a distance field,
 * and Place copies it into the shared bitmap and works out its quad. Baked data fills the same
 * caches, so fonts may stay closed. Glyphs are packed left to right on shelves, and nothing is
 * evicted one by one. Get changes the caches, the bitmap and the shelf position without any
 * locking.
 */
#include "platform/render/gl/font_atlas.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/log.h"

#if SM_HAVE_FREETYPE
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#endif

namespace sm::gl {

FontAtlas::FontAtlas() : pixels_(size_t(ATLAS_SIZE) * ATLAS_SIZE, 0) {}

FontAtlas::~FontAtlas() {
#if SM_HAVE_FREETYPE
  // Faces belong to the library, and FT_Done_FreeType frees those still open, so they must be
  // released before it.
  for (void* f : faces_)
    if (f) FT_Done_Face(static_cast<FT_Face>(f));
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
#endif
}

void FontAtlas::FindFonts(const std::filesystem::path& contentDir, std::filesystem::path& regular,
                          std::filesystem::path& bold) {
  regular.clear();
  bold.clear();
  std::vector<std::filesystem::path> dirs;
  if (!contentDir.empty()) dirs.push_back(contentDir / "fonts");
  dirs.emplace_back("/usr/share/fonts/truetype/dejavu");
  for (const auto& d : dirs) {
    std::error_code ec;
    // Both files must be in the same folder, so regular and bold are not mixed from two places.
    // The error_code overload reports a failed lookup as not found instead of throwing.
    if (std::filesystem::exists(d / "DejaVuSans.ttf", ec) &&
        std::filesystem::exists(d / "DejaVuSans-Bold.ttf", ec)) {
      regular = d / "DejaVuSans.ttf";
      bold = d / "DejaVuSans-Bold.ttf";
      return;
    }
  }
}

void FontAtlas::SetFontFiles(const std::filesystem::path& regular, const std::filesystem::path& bold) {
  fontFiles_[0] = regular;
  fontFiles_[1] = bold;
  // New files deserve a new try: a past failure would otherwise block OpenFacesOnDemand for good.
  openFailed_ = false;
}

size_t FontAtlas::glyphCount() const {
  size_t n = other_[0].size() + other_[1].size();
  // Cached failures and characters answered with '?' count too, since they hold an entry of their
  // own.
  for (const auto& done : asciiDone_) n += size_t(std::count(done.begin(), done.end(), true));
  return n;
}

bool FontAtlas::Load(const std::filesystem::path& regular, const std::filesystem::path& bold,
                     std::string& error) {
#if SM_HAVE_FREETYPE
  if (!library_) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib)) {
      error = "render: FreeType cannot start";
      return false;
    }
    library_ = lib;
    // Set before any glyph is rendered, for both distance rasterisers, so that stored distances
    // match SPREAD_PX.
    FT_Int spread = SPREAD_PX;
    FT_Property_Set(lib, "bsdf", "spread", &spread);
    FT_Property_Set(lib, "sdf", "spread", &spread);
  }
  const std::filesystem::path* paths[2] = {&regular, &bold};
  for (int i = 0; i < 2; ++i) {
    FT_Face face = nullptr;
    if (FT_New_Face(static_cast<FT_Library>(library_), paths[i]->string().c_str(), 0, &face)) {
      error = Str("render: font '", paths[i]->string(), "' cannot be read");
      return false;
    }
    FT_Set_Pixel_Sizes(face, 0, PIXEL_SIZE);
    if (faces_[size_t(i)]) FT_Done_Face(static_cast<FT_Face>(faces_[size_t(i)]));
    faces_[size_t(i)] = face;
    // A baked atlas keeps its own metrics: glyphs placed from them must line up with the ones added later.
    if (baked_) continue;
    Metrics& m = metrics_[size_t(i)];
    float em = float(face->units_per_EM);
    m.ascender = float(face->ascender) / em;
    m.descender = float(face->descender) / em;
    m.lineHeight = float(face->height) / em;
    // Glyph metrics are in 1/64 pixel: a height of 2624 is 41 pixels, and 41 / 56 gives 0.732 em.
    // If 'H' fails to load, the previous capHeight stays.
    if (!FT_Load_Char(face, 'H', FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING))
      m.capHeight = float(face->glyph->metrics.height) / 64.0f / float(PIXEL_SIZE);
  }
  fontFiles_[0] = regular;
  fontFiles_[1] = bold;
  return true;
#else
  error = "render: this build has no font rasteriser; it draws from the baked glyph atlas only";
  return false;
#endif
}

bool FontAtlas::OpenFacesOnDemand() {
  if (faces_[0]) return true;
  if (openFailed_ || fontFiles_[0].empty()) return false;
  std::string error;
  if (!Load(fontFiles_[0], fontFiles_[1], error)) {
    // Remembered so that the files are not tried, and the error not logged, again for each new
    // character.
    openFailed_ = true;
    LogError("render", Str(error, "; characters outside the baked glyph atlas are drawn as '?'"));
    return false;
  }
  return true;
}

FontAtlas::Glyph FontAtlas::Place(char32_t c, int face, const uint8_t* bitmap, int pitch, int w, int h, int left,
                                  int top, float advance) {
  Glyph g;
  g.advance = advance;
  g.valid = true;
  if (w <= 0 || h <= 0) return g;  // a space: advance only
  // Starts a new shelf when the glyph and its one-pixel gap do not fit. At shelfX_ = 990 a width
  // of 40 needs 1031 > 1024, so x returns to 1 and y moves past the tallest glyph of the old
  // shelf.
  if (shelfX_ + w + 1 > ATLAS_SIZE) {
    shelfX_ = 1;
    shelfY_ += shelfH_ + 1;
    shelfH_ = 0;
  }
  if (shelfY_ + h + 1 > ATLAS_SIZE) {
    if (!fullLogged_) LogError("render", "the glyph atlas is full; further new characters are not drawn");
    fullLogged_ = true;
    g.valid = false;
    return g;
  }
  for (int y = 0; y < h; ++y)
    std::copy_n(bitmap + y * pitch, w, pixels_.begin() + (shelfY_ + y) * ATLAS_SIZE + shelfX_);
  float inv = 1.0f / float(PIXEL_SIZE), tex = 1.0f / float(ATLAS_SIZE);
  g.x0 = float(left) * inv;
  // Bitmap rows run downwards while em units run upwards, so y1 (the top) pairs with v0. A top of
  // 42 pixels gives y1 = 42 / 56 = 0.75.
  g.y1 = float(top) * inv;
  g.x1 = g.x0 + float(w) * inv;
  g.y0 = g.y1 - float(h) * inv;
  g.u0 = float(shelfX_) * tex;
  g.v0 = float(shelfY_) * tex;
  g.u1 = float(shelfX_ + w) * tex;
  g.v1 = float(shelfY_ + h) * tex;
  shelfX_ += w + 1;
  shelfH_ = std::max(shelfH_, h);
  // Only a change to the pixels moves the version; spaces return earlier and cause no upload.
  ++version_;
  (void)c;
  (void)face;
  return g;
}

FontAtlas::Glyph FontAtlas::Rasterise(char32_t c, int face) {
  Glyph g;
#if SM_HAVE_FREETYPE
  // The '?' fallback goes through Get and so shares its atlas space. '?' itself must not take this
  // path, or the two methods would call each other without end.
  if (!OpenFacesOnDemand()) return c != U'?' ? Get(U'?', face == 1) : g;
  FT_Face f = static_cast<FT_Face>(faces_[size_t(face)]);
  FT_UInt index = FT_Get_Char_Index(f, FT_ULong(c));
  if (index == 0 && c != U'?') return Get(U'?', face == 1);
  if (FT_Load_Glyph(f, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)) return g;
  float advance = float(f->glyph->advance.x) / 64.0f / float(PIXEL_SIZE);
  if (f->glyph->outline.n_points == 0) return Place(c, face, nullptr, 0, 0, 0, 0, 0, advance);
  // Rendering to coverage first and then to distances uses FreeType's bitmap-based distance rasteriser, which
  // is sturdier on small features than the outline-based one.
  if (FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL) || FT_Render_Glyph(f->glyph, FT_RENDER_MODE_SDF)) {
    // A glyph that cannot be rendered keeps its advance with an empty quad, so the text after it
    // stays in position.
    g.advance = advance;
    g.valid = true;
    return g;
  }
  const FT_Bitmap& bm = f->glyph->bitmap;
  return Place(c, face, bm.buffer, bm.pitch, int(bm.width), int(bm.rows), f->glyph->bitmap_left,
               f->glyph->bitmap_top, advance);
#else
  if (c != U'?') return Get(U'?', face == 1);
  return g;
#endif
}

const FontAtlas::Glyph& FontAtlas::Get(char32_t c, bool bold) {
  int face = bold ? 1 : 0;
  if (c < 128) {
    if (!asciiDone_[size_t(face)][c]) {
      // The flag records that an attempt was made, not that it succeeded, so a failed glyph is not
      // rasterised again on each call.
      asciiDone_[size_t(face)][c] = true;
      ascii_[size_t(face)][c] = Rasterise(c, face);
    }
    return ascii_[size_t(face)][c];
  }
  auto& map = other_[size_t(face)];
  auto it = map.find(c);
  if (it != map.end()) return it->second;
  Glyph g = Rasterise(c, face);
  // References to unordered_map elements survive later insertions, so the returned glyph outlives
  // further Get calls, though not a LoadBaked, which replaces the map.
  return map.emplace(c, g).first->second;
}

float FontAtlas::RasterKerning(char32_t left, char32_t right, int face) const {
#if SM_HAVE_FREETYPE
  FT_Face f = static_cast<FT_Face>(faces_[size_t(face)]);
  if (!f || !FT_HAS_KERNING(f)) return 0;
  FT_Vector k{};
  if (FT_Get_Kerning(f, FT_Get_Char_Index(f, FT_ULong(left)), FT_Get_Char_Index(f, FT_ULong(right)),
                     FT_KERNING_UNSCALED, &k))
    return 0;
  // Unscaled kerning is in font units: -128 in a font of 2048 units per em gives -0.0625 em.
  return float(k.x) / float(f->units_per_EM);
#else
  (void)left;
  (void)right;
  (void)face;
  return 0;
#endif
}

float FontAtlas::Kerning(char32_t left, char32_t right, bool bold) const {
  int face = bold ? 1 : 0;
  if (baked_) {
    // The table is tried first even when a face is open. This method opens no font itself, so
    // kerning stays at 0 for unlisted pairs until a glyph request has opened the face.
    auto it = kerning_.find(KernKey(left, right, face));
    if (it != kerning_.end()) return it->second;
    // Pairs of baked glyphs missing from the table have no kerning; others ask the font if it is open.
    if (!faces_[size_t(face)]) return 0;
  }
  return RasterKerning(left, right, face);
}

}  // namespace sm::gl
