// The baked glyph atlas file. Layout (little-endian; the build bakes it on the machine that runs it, and the browser
// build reads it on the same byte order):
//   "SMGA" u32 version, u32 pixel size, u32 spread, u32 atlas size, u32 rows stored, i32 shelf x, y, height
//   2 x metrics (4 floats: ascender, descender, line height, cap height)
//   u32 glyph count, then per glyph: u32 code point, u32 face, u32 valid, 9 floats (quad, uv, advance)
//   u32 kerning pairs, then per pair: u32 face, u32 left, u32 right, float kerning
//   rows stored x atlas size bytes of distances
// Only the rows the shelves reached are stored, so the file stays small.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <tuple>

#include "platform/core/log.h"
#include "platform/render/gl/font_atlas.h"

namespace sm::gl {
namespace {

constexpr char MAGIC[4] = {'S', 'M', 'G', 'A'};
constexpr uint32_t VERSION = 1;
constexpr uint32_t MAX_GLYPHS = 1u << 16;
constexpr uint32_t MAX_PAIRS = 1u << 22;

struct Writer {
  std::ofstream out;
  template <class T>
  void Put(const T& v) {
    out.write(reinterpret_cast<const char*>(&v), sizeof v);
  }
};

struct Reader {
  const std::vector<char>& data;
  size_t at = 0;
  bool ok = true;
  template <class T>
  T Get() {
    T v{};
    if (at + sizeof v > data.size()) {
      ok = false;
      return v;
    }
    std::memcpy(&v, data.data() + at, sizeof v);
    at += sizeof v;
    return v;
  }
};

}  // namespace

std::filesystem::path FontAtlas::FindBaked(const std::filesystem::path& contentDir) {
  std::error_code ec;
  if (!contentDir.empty() && std::filesystem::is_regular_file(contentDir / "fonts" / BAKED_FILE, ec))
    return contentDir / "fonts" / BAKED_FILE;
#ifdef SM_BAKED_ATLAS
  if (std::filesystem::is_regular_file(SM_BAKED_ATLAS, ec)) return SM_BAKED_ATLAS;
#endif
  return {};
}

bool FontAtlas::SaveBaked(const std::filesystem::path& file, std::string& error) const {
  Writer w{std::ofstream(file, std::ios::binary | std::ios::trunc)};
  if (!w.out) {
    error = Str("render: cannot write the glyph atlas '", file.string(), "'");
    return false;
  }
  uint32_t rows = uint32_t(std::min(ATLAS_SIZE, shelfY_ + shelfH_ + 1));
  w.out.write(MAGIC, 4);
  for (uint32_t v : {VERSION, uint32_t(PIXEL_SIZE), uint32_t(SPREAD_PX), uint32_t(ATLAS_SIZE), rows}) w.Put(v);
  for (int32_t v : {int32_t(shelfX_), int32_t(shelfY_), int32_t(shelfH_)}) w.Put(v);
  for (const Metrics& m : metrics_)
    for (float v : {m.ascender, m.descender, m.lineHeight, m.capHeight}) w.Put(v);

  std::vector<std::pair<char32_t, int>> held;
  for (int face = 0; face < 2; ++face) {
    for (char32_t c = 0; c < 128; ++c)
      if (asciiDone_[size_t(face)][c]) held.emplace_back(c, face);
    for (const auto& [c, g] : other_[size_t(face)]) held.emplace_back(c, face);
  }
  std::sort(held.begin(), held.end(), [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
  w.Put(uint32_t(held.size()));
  for (auto [c, face] : held) {
    const Glyph& g = c < 128 ? ascii_[size_t(face)][c] : other_[size_t(face)].at(c);
    w.Put(uint32_t(c));
    w.Put(uint32_t(face));
    w.Put(uint32_t(g.valid));
    for (float v : {g.x0, g.y0, g.x1, g.y1, g.u0, g.v0, g.u1, g.v1, g.advance}) w.Put(v);
  }
  // Every ordered pair of held glyphs of a face; only the non-zero ones are kept.
  std::vector<std::tuple<uint32_t, uint32_t, uint32_t, float>> pairs;
  for (auto [a, fa] : held)
    for (auto [b, fb] : held)
      if (fa == fb)
        if (float k = Kerning(a, b, fa == 1); k != 0) pairs.emplace_back(uint32_t(fa), uint32_t(a), uint32_t(b), k);
  w.Put(uint32_t(pairs.size()));
  for (auto [face, a, b, k] : pairs) {
    w.Put(face);
    w.Put(a);
    w.Put(b);
    w.Put(k);
  }
  w.out.write(reinterpret_cast<const char*>(pixels_.data()), std::streamsize(size_t(rows) * ATLAS_SIZE));
  w.out.flush();
  if (!w.out) {
    error = Str("render: cannot write the glyph atlas '", file.string(), "'");
    return false;
  }
  return true;
}

bool FontAtlas::LoadBaked(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = Str("render: the glyph atlas '", file.string(), "' cannot be read");
    return false;
  }
  std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto bad = [&](const char* why) {
    error = Str("render: the glyph atlas '", file.string(), "' ", why);
    return false;
  };
  if (data.size() < 4 || std::memcmp(data.data(), MAGIC, 4) != 0) return bad("is not a glyph atlas");
  Reader r{data, 4};
  uint32_t version = r.Get<uint32_t>(), pixel = r.Get<uint32_t>(), spread = r.Get<uint32_t>(),
           size = r.Get<uint32_t>(), rows = r.Get<uint32_t>();
  if (!r.ok) return bad("is truncated");
  if (version != VERSION) return bad("has another format version (bake it again)");
  if (pixel != uint32_t(PIXEL_SIZE) || spread != uint32_t(SPREAD_PX) || size != uint32_t(ATLAS_SIZE))
    return bad("was baked for another raster size (bake it again)");
  if (rows > uint32_t(ATLAS_SIZE)) return bad("has more rows than the atlas");
  int32_t sx = r.Get<int32_t>(), sy = r.Get<int32_t>(), sh = r.Get<int32_t>();
  if (sx < 0 || sy < 0 || sh < 0 || sx > ATLAS_SIZE || sy + sh > ATLAS_SIZE) return bad("has a bad shelf position");
  std::array<Metrics, 2> metrics;
  for (Metrics& m : metrics) {
    m.ascender = r.Get<float>();
    m.descender = r.Get<float>();
    m.lineHeight = r.Get<float>();
    m.capHeight = r.Get<float>();
  }
  uint32_t count = r.Get<uint32_t>();
  if (!r.ok) return bad("is truncated");
  if (count > MAX_GLYPHS) return bad("holds too many glyphs");
  std::array<std::array<Glyph, 128>, 2> ascii{};
  std::array<std::array<bool, 128>, 2> asciiDone{};
  std::array<std::unordered_map<char32_t, Glyph>, 2> other;
  for (uint32_t i = 0; i < count && r.ok; ++i) {
    char32_t c = r.Get<uint32_t>();
    uint32_t face = r.Get<uint32_t>();
    Glyph g;
    g.valid = r.Get<uint32_t>() != 0;
    for (float* v : {&g.x0, &g.y0, &g.x1, &g.y1, &g.u0, &g.v0, &g.u1, &g.v1, &g.advance}) *v = r.Get<float>();
    if (face > 1 || c > 0x10FFFF) return bad("holds a glyph of no face");
    if (c < 128) {
      ascii[face][c] = g;
      asciiDone[face][c] = true;
    } else {
      other[face][c] = g;
    }
  }
  uint32_t pairs = r.Get<uint32_t>();
  if (!r.ok) return bad("is truncated");
  if (pairs > MAX_PAIRS) return bad("holds too many kerning pairs");
  std::unordered_map<uint64_t, float> kerning;
  kerning.reserve(pairs);
  for (uint32_t i = 0; i < pairs && r.ok; ++i) {
    uint32_t face = r.Get<uint32_t>(), a = r.Get<uint32_t>(), b = r.Get<uint32_t>();
    float k = r.Get<float>();
    if (face > 1) return bad("holds a kerning pair of no face");
    kerning[KernKey(a, b, int(face))] = k;
  }
  if (!r.ok || data.size() - r.at < size_t(rows) * ATLAS_SIZE) return bad("is truncated");
  if (data.size() - r.at > size_t(rows) * ATLAS_SIZE) return bad("has bytes after its pixels");

  // Every check passed: only now does the atlas change.
  std::fill(pixels_.begin(), pixels_.end(), uint8_t(0));
  std::memcpy(pixels_.data(), data.data() + r.at, size_t(rows) * ATLAS_SIZE);
  metrics_ = metrics;
  ascii_ = ascii;
  asciiDone_ = asciiDone;
  other_ = std::move(other);
  kerning_ = std::move(kerning);
  shelfX_ = sx;
  shelfY_ = sy;
  shelfH_ = sh;
  baked_ = true;
  ++version_;
  return true;
}

}  // namespace sm::gl
