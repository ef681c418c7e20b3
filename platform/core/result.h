#pragma once
/// A value, or the message saying why there is none: the one shape of every load that can fail on bad input
/// (content, settings files, scripts) and of the game's start-up.
///
///   Result<PhysicsSettings> r = PhysicsSettings::Load(file);
///   if (!r) return Result<Game>::Fail(r.error());
#include <optional>
#include <string>
#include <utility>

namespace sm {

template <class T>
class [[nodiscard]] Result {
 public:
  /// A success holding `value`.
  static Result Ok(T value) {
    Result r;
    r.value_.emplace(std::move(value));
    return r;
  }
  /// A failure; `error` names the file, where in it and what was expected.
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
  [[nodiscard]] T* operator->() { return &*value_; }
  [[nodiscard]] const T* operator->() const { return &*value_; }
  [[nodiscard]] T& operator*() { return *value_; }
  [[nodiscard]] const T& operator*() const { return *value_; }
  /// The message; empty when ok().
  [[nodiscard]] const std::string& error() const { return error_; }

 private:
  std::optional<T> value_;
  std::string error_;
};

/// A success or the message saying why not, for loads that fill something in place.
template <>
class [[nodiscard]] Result<void> {
 public:
  static Result Ok() { return Result(); }
  static Result Fail(std::string error) {
    Result r;
    r.failed_ = true;
    r.error_ = std::move(error);
    return r;
  }

  [[nodiscard]] bool ok() const { return !failed_; }
  [[nodiscard]] explicit operator bool() const { return ok(); }
  /// The message; empty when ok().
  [[nodiscard]] const std::string& error() const { return error_; }

 private:
  bool failed_ = false;
  std::string error_;
};

}  // namespace sm
