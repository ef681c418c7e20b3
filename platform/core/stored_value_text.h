#pragma once
/// Stored values as text, for a settings backend that keeps strings only (the browser's storage): an integer is
/// "i:<decimal>", a float "f:<shortest text that reads back to the same float>", a string "s:<its bytes>".
///
/// Decoding is strict: a value that is not exactly one of these (a cut-off number, another tag, trailing bytes) is
/// damaged, and the backend treats it as absent rather than guessing.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace sm {

using StoredValue = std::variant<int64_t, float, std::string>;

/// The text form of `v`.
[[nodiscard]] std::string EncodeStoredValue(const StoredValue& v);
/// The value `text` holds; nullopt when it is damaged.
[[nodiscard]] std::optional<StoredValue> DecodeStoredValue(std::string_view text);

}  // namespace sm
