/*
 * Splits the query at each '&' and each part at its first '=', decodes both halves, then looks the
 * name up in two tables that decide whether it adds one argument, two or none. Arguments keep the
 * query's order and repeats are passed on. The first bad part discards everything gathered so far.
 */
#include "apps/softmerge/url_options.h"

#include <algorithm>
#include <array>

namespace softmerge {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// application/x-www-form-urlencoded: '+' is a space, %XX a byte. False on a broken escape.
bool Decode(std::string_view in, std::string& out) {
  out.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    char c = in[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%') {
      // A digit past the end counts as -1, so a cut-off "%4" fails just as "%zz" does. "%2B" gives
      // 2 * 16 + 11 = 43, a literal '+' that is not turned into a space.
      int hi = i + 1 < in.size() ? HexDigit(in[i + 1]) : -1, lo = i + 2 < in.size() ? HexDigit(in[i + 2]) : -1;
      if (hi < 0 || lo < 0) return false;
      out += char(hi * 16 + lo);
      i += 2;
    } else {
      out += c;
    }
  }
  return true;
}

constexpr std::array<std::string_view, 2> SWITCHES = {"autoplay", "fps-report"};
constexpr std::array<std::string_view, 5> VALUED = {"levels", "seed", "showcase", "frames", "seconds"};

}  // namespace

std::optional<std::vector<std::string>> UrlQueryArgs(std::string_view query, std::string& error) {
  if (!query.empty() && query.front() == '?') query.remove_prefix(1);
  std::vector<std::string> args;
  while (!query.empty()) {
    size_t amp = query.find('&');
    std::string_view part = query.substr(0, amp);
    // Without the npos case, amp + 1 would wrap to 0 and the last part would be read forever.
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (part.empty()) continue;
    size_t eq = part.find('=');
    std::string name, value;
    // Decoding follows splitting, so an escaped %26 or %3D stays inside its name or value.
    if (!Decode(part.substr(0, eq), name) ||
        !Decode(eq == std::string_view::npos ? std::string_view() : part.substr(eq + 1), value)) {
      error = "URL option '" + std::string(part) + "': broken %-escape";
      return std::nullopt;
    }
    if (std::find(SWITCHES.begin(), SWITCHES.end(), name) != SWITCHES.end()) {
      // An off value adds nothing and cancels nothing: "autoplay=1&autoplay=0" still yields
      // --autoplay.
      if (value.empty() || value == "1" || value == "true" || value == "yes") {
        args.push_back("--" + name);
      } else if (!(value == "0" || value == "false" || value == "no")) {
        error = "URL option '" + name + "': expected 1 or 0, got '" + value + "'";
        return std::nullopt;
      }
    } else if (std::find(VALUED.begin(), VALUED.end(), name) != VALUED.end()) {
      if (value.empty()) {
        error = "URL option '" + name + "' needs a value (" + name + "=...)";
        return std::nullopt;
      }
      args.push_back("--" + name);
      args.push_back(value);
    } else {
      error = "URL option '" + name +
              "' is not one the page takes (autoplay, levels, seed, showcase, frames, seconds, fps-report)";
      return std::nullopt;
    }
  }
  return args;
}

}  // namespace softmerge
