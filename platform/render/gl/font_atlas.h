#pragma once
/// Glyph atlas: signed-distance glyphs of the two engine fonts (regular and bold) in one single-channel bitmap that
/// the backend uploads as a texture.
///
/// Rasterising distance fields is slow (a few ms a glyph), so the build bakes every glyph the content can show into
/// a file (SaveBaked, by the bake_glyphs tool) and the game starts from it (LoadBaked). A character that is not in the
/// baked set is rasterised by FreeType on first use; the fonts are opened only then. A build without FreeType (the
/// browser's) draws such a character as '?'.
///
/// Distances are stored so that EDGE is the glyph outline, larger values inside; one unit of the stored value
/// (0..1) spans 2 * SPREAD_PX pixels at the raster size, so an outline of w em lies w * PIXEL_SIZE / (2 *
/// SPREAD_PX) below EDGE. Metrics are in em units (1 = the font size), y up from the baseline. CPU only; no
/// GL here.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

namespace sm::gl {

class FontAtlas {
 public:
  static constexpr int PIXEL_SIZE = 56;  // raster em size
  static constexpr int SPREAD_PX = 10;   // distance range either side of the outline
  static constexpr int ATLAS_SIZE = 1024;
  static constexpr float EDGE = 128.0f / 255.0f;

  struct Glyph {
    bool valid = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // quad relative to the pen on the baseline, em units, y up
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas coordinates (v down from the first row)
    float advance = 0;                     // em units
  };
  struct Metrics {
    float ascender = 0.9f, descender = -0.25f, lineHeight = 1.2f, capHeight = 0.72f;
  };

  FontAtlas();
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  /// Opens both faces now; false with `error` naming the file when one cannot be read as a font.
  [[nodiscard]] bool Load(const std::filesystem::path& regular, const std::filesystem::path& bold,
                          std::string& error);
  /// Names the faces to open when a glyph that is not baked is first asked for (after LoadBaked).
  void SetFontFiles(const std::filesystem::path& regular, const std::filesystem::path& bold);
  /// Faces open, or glyphs baked: the atlas can answer.
  [[nodiscard]] bool loaded() const { return faces_[0] != nullptr || baked_; }

  /// Replaces the atlas with a baked one; false with `error` naming the file and the fault (unreadable, not an
  /// atlas, another raster size, truncated), leaving the atlas as it was.
  [[nodiscard]] bool LoadBaked(const std::filesystem::path& file, std::string& error);
  /// Writes every glyph made so far, the metrics and the kerning between the glyphs of each face; false with `error`.
  [[nodiscard]] bool SaveBaked(const std::filesystem::path& file, std::string& error) const;
  /// Number of glyphs held (both faces).
  [[nodiscard]] size_t glyphCount() const;

  /// The glyph of a code point (rasterised now if new). Missing glyphs fall back to '?'; a full atlas logs
  /// once and gives an invalid glyph (drawn as nothing, advancing by half an em).
  [[nodiscard]] const Glyph& Get(char32_t c, bool bold);
  /// Extra advance between two code points (em units; usually negative).
  [[nodiscard]] float Kerning(char32_t left, char32_t right, bool bold) const;
  [[nodiscard]] const Metrics& metrics(bool bold) const { return metrics_[bold ? 1 : 0]; }

  /// The atlas bitmap, ATLAS_SIZE x ATLAS_SIZE bytes, row 0 first.
  [[nodiscard]] const std::vector<uint8_t>& pixels() const { return pixels_; }
  /// Bumped whenever glyphs are added (the backend re-uploads when it moves).
  [[nodiscard]] uint32_t version() const { return version_; }

  /// Finds the engine fonts: `contentDir`/fonts, then the system's DejaVu folder. Empty paths when not found.
  static void FindFonts(const std::filesystem::path& contentDir, std::filesystem::path& regular,
                        std::filesystem::path& bold);
  /// The baked atlas for `contentDir`: `contentDir`/fonts/BAKED_FILE when there is one, else the one this build
  /// baked (empty when neither exists).
  [[nodiscard]] static std::filesystem::path FindBaked(const std::filesystem::path& contentDir);
  static constexpr const char* BAKED_FILE = "dejavu_sdf.atlas";

 private:
  Glyph Rasterise(char32_t c, int face);
  bool OpenFacesOnDemand();
  Glyph Place(char32_t c, int face, const uint8_t* bitmap, int pitch, int w, int h, int left, int top,
              float advance);
  float RasterKerning(char32_t left, char32_t right, int face) const;
  static uint64_t KernKey(char32_t left, char32_t right, int face) {
    return uint64_t(face) << 42 | uint64_t(left & 0x1FFFFF) << 21 | uint64_t(right & 0x1FFFFF);
  }
  void* library_ = nullptr;       // FT_Library
  std::array<void*, 2> faces_{};  // FT_Face
  std::array<Metrics, 2> metrics_{};
  std::array<std::array<Glyph, 128>, 2> ascii_{};
  std::array<std::array<bool, 128>, 2> asciiDone_{};
  std::array<std::unordered_map<char32_t, Glyph>, 2> other_;
  std::vector<uint8_t> pixels_;
  int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0;
  bool fullLogged_ = false;
  bool baked_ = false;
  bool openFailed_ = false;
  std::filesystem::path fontFiles_[2];
  std::unordered_map<uint64_t, float> kerning_;  // baked pairs (face, left, right), non-zero only
  uint32_t version_ = 0;
  Glyph none_;
};

}  // namespace sm::gl
