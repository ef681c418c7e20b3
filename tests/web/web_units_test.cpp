// The browser build's own pieces that need no browser: URL options, stored values as text, and the mapping of the
// page's input into the input model.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>

#include "apps/softmerge/options.h"
#include "apps/softmerge/url_options.h"
#include "platform/app/web_input.h"
#include "platform/core/stored_value_text.h"

namespace {

// Puts a single space between arguments and none at either end, so an empty list gives an empty
// string, which is what the empty queries expect.
std::string Joined(const std::vector<std::string>& v) {
  std::string out;
  for (const auto& a : v) out += (out.empty() ? "" : " ") + a;
  return out;
}

TEST(UrlOptions, QueriesBecomeTheCommandLine) {
  struct Case {
    const char* query;
    const char* args;
  } cases[] = {
      {"?autoplay=1&levels=2&seed=7", "--autoplay --levels 2 --seed 7"},
      {"autoplay&fps-report=true", "--autoplay --fps-report"},
      {"?autoplay=0&seed=3", "--seed 3"},
      {"?showcase=tray", "--showcase tray"},
      {"?levels=%32&&seed=1", "--levels 2 --seed 1"},
      {"", ""},
      {"?", ""},
  };
  // A flag set to 1 or true, or given with no value, becomes a bare switch, while autoplay=0 adds
  // no argument at all. In the fifth query %32 decodes to the digit 2 and the empty piece between
  // the two ampersands is skipped.
  for (const Case& c : cases) {
    std::string error;
    auto args = softmerge::UrlQueryArgs(c.query, error);
    // Must stop the test here, because the next check dereferences the result.
    ASSERT_TRUE(args) << c.query << ": " << error;
    EXPECT_EQ(Joined(*args), c.args) << c.query;
  }
}

TEST(UrlOptions, RefusesWhatAPageMustNotSetOrCannotMean) {
  struct Case {
    const char* query;
    const char* mention;
  } cases[] = {
      {"?data-dir=/tmp", "data-dir"},        {"?content=..", "content"},       {"?input-script=x", "input-script"},
      {"?screenshot=a.png", "screenshot"},   {"?autoplay=maybe", "autoplay"},  {"?levels=", "levels"},
      {"?seed=%zz", "%-escape"},             {"?seed=%4", "%-escape"},         {"?--levels=2", "--levels"},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so that a message left by an earlier query cannot satisfy the search
    // below.
    std::string error;
    EXPECT_FALSE(softmerge::UrlQueryArgs(c.query, error)) << c.query;
    EXPECT_NE(error.find(c.mention), std::string::npos) << c.query << ": " << error;
  }
}

TEST(UrlOptions, ValuesAreCheckedByTheCommandLineParser) {
  // Chains both stages as one: a refusal by the URL step or by the parser comes back as an empty
  // optional with the reason in error.
  auto parse = [](const char* query, std::string& error) -> std::optional<softmerge::Options> {
    auto args = softmerge::UrlQueryArgs(query, error);
    if (!args) return std::nullopt;
    // The first entry stands in for the program name. The others point into the strings of args,
    // which therefore has to stay alive and unchanged until the parser returns.
    std::vector<const char*> argv = {"softmerge"};
    for (const auto& a : *args) argv.push_back(a.c_str());
    return softmerge::ParseOptions(int(argv.size()), argv.data(), error);
  };
  std::string error;
  auto o = parse("?autoplay=1&levels=2&seed=7", error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->autoplay);
  EXPECT_EQ(o->levels, 2);
  EXPECT_EQ(o->seed, 7u);
  // A name that would leave the showcase folder, and values the parser refuses, stay refused from a URL.
  for (const char* bad : {"?showcase=..%2Fbuild", "?levels=-1", "?seed=x", "?levels=--autoplay"})
    EXPECT_FALSE(parse(bad, error)) << bad;
}

TEST(StoredValueText, EveryValueReadsBackExactly) {
  // Includes both ends of the integer range, a subnormal float (FLT_MIN / 4), text with a colon
  // and a line break, and a string that itself looks like an encoded integer and must still come
  // back as a string.
  std::vector<sm::StoredValue> values = {int64_t(0),    int64_t(3),    int64_t(-42),       INT64_MAX,
                                         INT64_MIN,     0.1f,          -3.5e-20f,          FLT_MAX,
                                         FLT_MIN / 4,   -0.0f,         std::string(),      std::string("a:b\nc d"),
                                         std::string("Zoë ✓"), std::string("i:5")};
  for (const auto& v : values) {
    std::string text = sm::EncodeStoredValue(v);
    auto back = sm::DecodeStoredValue(text);
    ASSERT_TRUE(back) << text;
    // The type has to survive as well as the value; std::get below would throw on a different
    // alternative.
    ASSERT_EQ(back->index(), v.index()) << text;
    if (auto* f = std::get_if<float>(&v)) {
      float g = std::get<float>(*back);
      // Comparing with == would let -0.0f pass as 0.0f.
      EXPECT_EQ(std::memcmp(f, &g, sizeof g), 0) << text;  // bit for bit, the sign of zero too
    } else {
      EXPECT_EQ(*back, v) << text;
    }
  }
}

// Covers forms that the C number parsers would let through, such as a leading space, a plus sign,
// trailing characters and hex floats, plus an integer of twenty digits that does not fit in 64
// bits.
TEST(StoredValueText, DamagedTextIsNoValue) {
  for (const char* bad : {"", "i", "i:", "i:12x", "i: 5", "i:+5", "i:99999999999999999999", "f:", "f:abc", "f:1.5z",
                          "f: 1", "f:0x10", "q:1", "I:5", "5", ":5"})
    EXPECT_FALSE(sm::DecodeStoredValue(bad)) << '"' << bad << '"';
}

TEST(WebInput, DomKeyCodesAreKeysByPlace) {
  struct Case {
    const char* code;
    sm::KeyCode key;
  } cases[] = {
      {"KeyA", sm::KeyCode::A},          {"KeyZ", sm::KeyCode::Z},           {"Digit0", sm::KeyCode::Alpha0},
      {"Digit9", sm::KeyCode::Alpha9},   {"Space", sm::KeyCode::Space},      {"Enter", sm::KeyCode::Return},
      {"NumpadEnter", sm::KeyCode::Return}, {"ArrowLeft", sm::KeyCode::LeftArrow}, {"ArrowRight", sm::KeyCode::RightArrow},
      {"ShiftRight", sm::KeyCode::RightShift}, {"Escape", sm::KeyCode::Escape}, {"F5", sm::KeyCode::None},
      {"Keya", sm::KeyCode::None},       {"KeyAB", sm::KeyCode::None},       {"", sm::KeyCode::None},
  };
  // Names must match in full and in case: Keya and KeyAB give None, as does F5, which has no
  // mapping.
  for (const Case& c : cases) EXPECT_EQ(sm::WebKeyCode(c.code), c.key) << c.code;
}

TEST(WebInput, CanvasPositionsBecomeDrawablePixelsFromTheBottomLeft) {
  int w = 0, h = 0;
  sm::WebDrawableSize(360, 640, 2, 2560, w, h);
  EXPECT_EQ(w, 720);
  EXPECT_EQ(h, 1280);
  // 3000 x 6000 pixels before the cap; the longer side shrinks to 2560, and the same factor takes
  // 3000 to 1280.
  sm::WebDrawableSize(1000, 2000, 3, 2560, w, h);  // over the cap: scaled down evenly
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 2560);
  sm::WebDrawableSize(0, -5, std::nanf(""), 2560, w, h);  // a canvas not laid out yet
  EXPECT_EQ(w, 1);
  EXPECT_EQ(h, 1);

  sm::CanvasLayout l;
  l.cssWidth = 360;
  l.cssHeight = 640;
  l.pixelWidth = 720;
  l.pixelHeight = 1280;
  // Two pixels per CSS unit: x is 90 * 2 = 180, and y is 320 from the top, so 960 from the bottom.
  sm::Vec2 p = sm::WebToPixels(l, 90, 160);
  EXPECT_FLOAT_EQ(p.x, 180);
  EXPECT_FLOAT_EQ(p.y, 1280 - 320);

  l.safeTop = 44;
  l.safeBottom = 34;
  sm::PixelRect safe = sm::WebSafeArea(l);
  // The insets scale too, 44 to 88 and 34 to 68; the rectangle starts above the bottom inset and
  // is 1124 high. The extra parentheses keep the macro from splitting at the commas in the braces.
  EXPECT_EQ(safe, (sm::PixelRect{0, 68, 720, 1280 - 88 - 68}));
  // Together 800 CSS units of inset on a canvas 640 high.
  l.safeTop = 400;
  l.safeBottom = 400;  // nothing left: the whole canvas rather than an empty area
  EXPECT_EQ(sm::WebSafeArea(l), (sm::PixelRect{0, 0, 720, 1280}));
}

}  // namespace
