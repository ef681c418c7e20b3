/*
 * Turns the command line into an Options value and holds the help text. One pass runs over argv
 * from left to right; options that take a value move the index past it, and the first bad argument
 * ends the pass with a message in error and no result. Rules about combinations are checked after
 * the pass, so the order of options does not matter to them. When an option that sets a value is
 * repeated, the last one counts.
 */
#include "apps/softmerge/options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace softmerge {

// The limits and defaults in this text are written by hand, so a change to the ranges in
// ParseOptions or to the defaults in Options has to be made here too.
const char* UsageText() {
  return "usage: softmerge [options]\n"
         "  --help                 this text\n"
         "  --headless             no window; step at the fixed frame time as fast as possible\n"
         "  --autoplay             the bot plays through the input model\n"
         "  --levels N             stop after N level wins (once each win has moved the progress on)\n"
         "  --frames N             stop after N frames\n"
         "  --seconds S            stop after S seconds of game time\n"
         "  --seed N               seed of the shared random generator\n"
         "  --data-dir DIR         where stored settings and analytics live\n"
         "  --content DIR          play from this content folder (default: the shipped content)\n"
         "  --build-list FILE      the build list in the content folder (default build.json; the template-level\n"
         "                         game: build_templates.json)\n"
         "  --input-script FILE    feed scripted input (format: platform/input/input_script.h)\n"
         "  --record FILE          write the live input in the script format\n"
         "  --screenshot FILE      write the last frame (see --frames) as a PNG\n"
         "  --size WxH             window or offscreen size in pixels, 64..16384 each (default 1080x1920 off\n"
         "                         screen, 540x960 for a window; --width W --height H is the same)\n"
         "  --check-content [DIR]  validate every content file (default: the shipped content) and exit\n"
         "  --fps-report           print frame timing at exit\n"
         "  --showcase NAME        open the showcase scene content/showcase/NAME.json instead of the game\n"
         "                         (window, or --headless with --frames); --showcase list lists them\n"
         "exit status: 0 success, 1 runtime failure, 2 bad options, files or content\n";
}

namespace {
// Succeeds only when the whole text is one number: "12" passes, while "12x", " 12", "+12", an
// empty text and a value too large for T fail. On "12x" the 12 is already stored in out, so
// callers parse into a local and copy it after success.
template <class T>
bool ParseNumber(std::string_view s, T& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& error) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    // Takes the next argument and moves i onto it, so the loop does not read it again as an
    // option. A next argument starting with "--" counts as missing: "--record --headless" is an
    // error. A single dash goes through, so "-5" is left to the number checks.
    auto value = [&](const char* what) -> const char* {
      if (i + 1 >= argc || std::strncmp(argv[i + 1], "--", 2) == 0) {
        error = std::string(a) + " needs " + what;
        return nullptr;
      }
      return argv[++i];
    };
    // Here out is a std::optional, and n gets the type it holds: int for levels, int64_t for
    // frames. The optional is written only after the check, so a failure leaves it as it was.
    auto positiveInt = [&](const char* what, auto& out) -> bool {
      const char* v = value(what);
      if (!v) return false;
      std::remove_reference_t<decltype(*out)> n{};
      if (!ParseNumber(v, n) || n <= 0) {
        error = std::string(a) + ": expected " + what + ", got '" + v + "'";
        return false;
      }
      out = n;
      return true;
    };
    // Help is only noted and parsing goes on, so a bad option after --help still gives an error
    // instead of the help text.
    if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--headless") o.headless = true;
    else if (a == "--autoplay") o.autoplay = true;
    else if (a == "--fps-report") o.fpsReport = true;
    else if (a == "--levels") {
      if (!positiveInt("a positive whole number", o.levels)) return std::nullopt;
    } else if (a == "--frames") {
      if (!positiveInt("a positive whole number", o.frames)) return std::nullopt;
    } else if (a == "--seconds") {
      const char* v = value("a number of seconds");
      if (!v) return std::nullopt;
      double s = 0;
      // from_chars also reads "nan" and "inf" for a double. Written as !(s > 0), the test turns
      // away NaN, which fails every comparison; isfinite turns away infinity.
      if (!ParseNumber(std::string_view(v), s) || !(s > 0) || !std::isfinite(s)) {
        error = std::string(a) + ": expected a positive number of seconds, got '" + v + "'";
        return std::nullopt;
      }
      o.seconds = s;
    } else if (a == "--seed") {
      const char* v = value("a number");
      if (!v) return std::nullopt;
      uint64_t s = 0;
      // Zero is a valid seed. A minus sign is not read for an unsigned type, so "-1" fails instead
      // of wrapping round.
      if (!ParseNumber(std::string_view(v), s)) {
        error = std::string(a) + ": expected a non-negative whole number, got '" + v + "'";
        return std::nullopt;
      }
      o.seed = s;
    } else if (a == "--size") {
      // The drivers' and tools' spelling; --width/--height below stay for the scripts that use them.
      const char* v = value("WIDTHxHEIGHT");
      if (!v) return std::nullopt;
      std::string_view s(v);
      size_t x = s.find('x');
      int w = 0, h = 0;
      // The test for a missing 'x' comes first because the substr calls rely on its position.
      // "800x600" splits at 3 into 800 and 600; "800x600x2" fails because "600x2" is not a whole
      // number.
      if (x == std::string_view::npos || !ParseNumber(s.substr(0, x), w) || !ParseNumber(s.substr(x + 1), h) ||
          w < 64 || h < 64 || w > 16384 || h > 16384) {
        error = std::string(a) + ": expected WIDTHxHEIGHT, each 64..16384 pixels, got '" + v + "'";
        return std::nullopt;
      }
      o.width = w;
      o.height = h;
      o.sizeGiven = true;
    } else if (a == "--width" || a == "--height") {
      std::optional<int> n;
      if (!positiveInt("a size in pixels", n)) return std::nullopt;
      if (*n < 64 || *n > 16384) {
        error = std::string(a) + ": expected 64..16384 pixels, got " + std::to_string(*n);
        return std::nullopt;
      }
      (a == "--width" ? o.width : o.height) = *n;
      // One of the two is enough to count as a given size; the other side keeps its default, so
      // --width 720 alone means 720x1920.
      o.sizeGiven = true;
    } else if (a == "--data-dir" || a == "--content" || a == "--input-script" || a == "--record" ||
               a == "--screenshot" || a == "--build-list") {
      const char* v = value("a path");
      if (!v) return std::nullopt;
      // An empty path would look the same as an option that was not given, so it is refused here.
      if (!*v) {
        error = std::string(a) + ": the path is empty";
        return std::nullopt;
      }
      // The last branch stands for --screenshot. A path option added to the condition above needs
      // its own branch here, or its value ends up in o.screenshot.
      std::string& target = a == "--data-dir"       ? o.dataDir
                            : a == "--content"      ? o.content
                            : a == "--input-script" ? o.inputScript
                            : a == "--record"       ? o.record
                            : a == "--build-list"   ? o.buildList
                                                    : o.screenshot;
      target = v;
    } else if (a == "--showcase") {
      const char* v = value("a showcase name (or list)");
      if (!v) return std::nullopt;
      // The name becomes part of a path: letters, digits, '_' and '-' only, so it cannot leave the showcase folder.
      std::string_view n = v;
      bool plain = !n.empty() && n.size() <= 64 && std::all_of(n.begin(), n.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
      });
      if (!plain) {
        error = "--showcase: expected a name of letters, digits, '_' or '-' (see --showcase list)";
        return std::nullopt;
      }
      o.showcase = v;
    } else if (a == "--check-content") {
      o.checkContent = true;
      // The folder is optional, so value() is not used: a missing one is no error and leaves
      // contentDir empty, which main reads as a fall back to --content or the shipped folder.
      if (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0) o.contentDir = argv[++i];
    } else {
      error = "unknown option '" + std::string(a) + "' (see --help)";
      return std::nullopt;
    }
  }
  // Checked after the loop so that --frames may stand before or after --screenshot.
  if (!o.screenshot.empty() && !o.frames) {
    error = "--screenshot needs --frames N (the frame to capture)";
    return std::nullopt;
  }
  if (!o.showcase.empty() && o.autoplay) {
    error = "--autoplay plays the game's levels; a showcase is played by hand or by --input-script";
    return std::nullopt;
  }
  if (!o.inputScript.empty() && o.autoplay) {
    error = "--input-script and --autoplay both drive the input; use one";
    return std::nullopt;
  }
  return o;
}

}  // namespace softmerge
