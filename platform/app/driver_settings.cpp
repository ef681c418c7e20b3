/*
 * Walks the arguments once from left to right, writing recognised options into the settings and
 * passing the others on. The first bad option ends the walk, and options before it stay applied. A
 * repeated value option overwrites the earlier one.
 */
#include "platform/app/driver_settings.h"

#include <charconv>
#include <cstring>

#include "platform/core/log.h"

namespace sm {
namespace {

// The whole text must be the number: "12x" stops early and fails, as do empty text and values
// beyond 64 bits.
bool ParseInt(std::string_view s, int64_t& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// strtof needs a terminated string, hence the copy. It also accepts "nan" and "inf", so the caller
// must check the range.
bool ParseFloat(std::string_view s, float& out) {
  std::string t(s);
  char* end = nullptr;
  out = std::strtof(t.c_str(), &end);
  return !t.empty() && end == t.c_str() + t.size();
}

}  // namespace

bool ParseDriverArgs(int argc, const char* const* argv, DriverSettings& s, std::vector<std::string>& rest,
                     std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    // Takes the next argument and moves i past it, so the loop doesn't read the value as an
    // option.
    auto value = [&](std::string_view& out) {
      if (i + 1 >= argc) {
        error = Str("app: ", a, " needs a value");
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string_view v;
    if (a == "--headless") {
      s.headless = true;
    } else if (a == "--no-vsync") {
      s.vsync = false;
    } else if (a == "--gles") {
      s.preferGles = true;
    } else if (a == "--frames") {
      int64_t n = 0;
      if (!value(v)) return false;
      if (!ParseInt(v, n) || n < 1) {
        error = Str("app: --frames expects a whole number of at least 1, not '", v, "'");
        return false;
      }
      s.frames = n;
    } else if (a == "--frame-time") {
      float t = 0;
      if (!value(v)) return false;
      // Written as !(t > 0) because NaN fails every comparison; t <= 0 would let it through.
      if (!ParseFloat(v, t) || !(t > 0) || t > 1) {
        error = Str("app: --frame-time expects seconds between 0 and 1, not '", v, "'");
        return false;
      }
      s.frameTime = t;
    } else if (a == "--size") {
      if (!value(v)) return false;
      size_t x = v.find('x');
      int64_t w = 0, h = 0;
      // The missing 'x' is tested first, since the substr calls rely on a real position. "540x960"
      // splits at 3 into 540 and 960. The bounds are checked in 64 bits, before the narrowing to
      // int.
      if (x == std::string_view::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) ||
          w < 16 || h < 16 || w > 16384 || h > 16384) {
        error = Str("app: --size expects WIDTHxHEIGHT between 16 and 16384, not '", v, "'");
        return false;
      }
      s.width = int(w);
      s.height = int(h);
    } else if (a == "--screenshot") {
      if (!value(v)) return false;
      s.screenshot = std::string(v);
    } else if (a == "--content") {
      if (!value(v)) return false;
      s.contentDir = std::string(v);
    } else {
      rest.emplace_back(a);
    }
  }
  return true;
}

}  // namespace sm
