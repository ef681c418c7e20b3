#pragma once
/// Guards for text read from outside (content, settings, input scripts): bytes that are not text are refused with
/// their offset, and what is echoed back into a message is clipped and escaped.
#include <cstddef>
#include <string>
#include <string_view>

namespace sm {

/// False with `error` (no file name; the caller adds it) when `text` is UTF-16 (by its byte order mark or its NUL
/// pattern) or holds a NUL byte anywhere: "a NUL byte at offset 17". Parsers that stop at a NUL would otherwise
/// ignore whatever follows it.
[[nodiscard]] bool CheckTextBytes(std::string_view text, std::string& error);

/// `s` safe to put into a one-line message: control bytes as \xNN (\n, \r, \t as such), cut to at most `max` bytes
/// (never inside a UTF-8 character) with "..." and the full length when cut.
[[nodiscard]] std::string Printable(std::string_view s, size_t max = 60);

}  // namespace sm
