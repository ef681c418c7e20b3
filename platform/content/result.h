#pragma once
/// A value, or the message saying why there is none (for loads that can fail on bad content).
#include <optional>
#include <string>
#include <utility>

namespace sm::content {

template <class T>
class [[nodiscard]] Result {
 public:
  /// A success holding `value`.
  static Result Ok(T value) {
    Result r;
    r.value_.emplace(std::move(value));
    return r;
  }
  /// A failure; `error` names the file, the JSON path and what was expected.
  static Result Fail(std::string error) {
    Result r;
    r.error_ = std::move(error);
    return r;
  }

  [[nodiscard]] bool ok() const { return value_.has_value(); }
  [[nodiscard]] explicit operator bool() const { return ok(); }
  /// The value; only when ok().
  [[nodiscard]] T& value() { return *value_; }
  [[nodiscard]] const T& value() const { return *value_; }
  /// The message; empty when ok().
  [[nodiscard]] const std::string& error() const { return error_; }

 private:
  std::optional<T> value_;
  std::string error_;
};

}  // namespace sm::content
