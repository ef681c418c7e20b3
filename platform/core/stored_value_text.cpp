/*
 * Converts a stored value to tagged text and back, so that its kind survives in storage that holds
 * only strings. The tag before the colon selects the parser, and a number counts only if the
 * parser consumes the whole body.
 */
#include "platform/core/stored_value_text.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace sm {

std::string EncodeStoredValue(const StoredValue& v) {
  if (const int64_t* i = std::get_if<int64_t>(&v)) return "i:" + std::to_string(*i);
  if (const float* f = std::get_if<float>(&v)) {
    // Nine significant digits read back to the same float, whatever it is.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", double(*f));
    return std::string("f:") + buf;
  }
  return "s:" + std::get<std::string>(v);
}

std::optional<StoredValue> DecodeStoredValue(std::string_view text) {
  if (text.size() < 2 || text[1] != ':') return std::nullopt;
  std::string_view body = text.substr(2);
  switch (text[0]) {
    case 'i': {
      int64_t n = 0;
      // Overflow shows up in `ec`, while trailing bytes show up in `end`: "i:12x" stops at the x
      // and is rejected.
      auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), n);
      if (body.empty() || ec != std::errc() || end != body.data() + body.size()) return std::nullopt;
      return StoredValue(n);
    }
    case 'f': {
      // strtof accepts leading blanks and hex floats; what EncodeStoredValue writes has neither.
      if (body.empty() || body.size() > 40 || std::isspace(static_cast<unsigned char>(body.front())) ||
          body.find_first_of("xX") != body.npos)
        return std::nullopt;
      // strtof needs a terminating NUL, which a string_view does not guarantee.
      std::string s(body);
      char* end = nullptr;
      float f = std::strtof(s.c_str(), &end);
      if (end != s.c_str() + s.size()) return std::nullopt;
      return StoredValue(f);
    }
    case 's':
      // Any body is valid here, including an empty one or one with more colons.
      return StoredValue(std::string(body));
    default:
      return std::nullopt;
  }
}

}  // namespace sm
