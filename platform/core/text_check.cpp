/*
 * Screens raw bytes for signs that they are not plain text, and renders byte strings for display
 * on one line. The UTF-16 tests run before the general NUL search, so such input gets the more
 * specific message.
 */
#include "platform/core/text_check.h"

#include <cstdio>

namespace sm {

bool CheckTextBytes(std::string_view text, std::string& error) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  if (text.size() >= 2 && ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF))) {
    error = std::string("is UTF-16 text (byte order mark ") + (byte(0) == 0xFF ? "FF FE" : "FE FF") +
            "); save it as UTF-8";
    return false;
  }
  // True when exactly one byte is zero, as in 41 00 or 00 41; two zeros fall through to the NUL
  // search.
  if (text.size() >= 2 && (byte(0) == 0) != (byte(1) == 0)) {
    error = "looks like UTF-16 text without a byte order mark (every other byte is NUL); save it as UTF-8";
    return false;
  }
  if (size_t nul = text.find('\0'); nul != std::string_view::npos) {
    error = "a NUL byte at offset " + std::to_string(nul) + "; only text is accepted";
    return false;
  }
  return true;
}

std::string Printable(std::string_view s, size_t max) {
  size_t n = s.size();
  bool cut = n > max;
  if (cut) {
    // s[n] is the first byte dropped. While it is a UTF-8 continuation byte the cut moves back, so
    // no character is split: "aé" with max 2 keeps only "a".
    n = max;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  }
  std::string out;
  out.reserve(n + 8);
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else if (c < 0x20 || c == 0x7F) {
      char buf[5];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += char(c);
    }
  }
  if (cut) out += "... (" + std::to_string(s.size()) + " bytes)";
  return out;
}

}  // namespace sm
