#pragma once
/// Reading content JSON safely: bounded size and nesting, comments allowed, duplicate keys rejected, readable paths.
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/content/reader.h"

namespace sm::content {

using Json = nlohmann::json;

/// Parses `text` (with // and /* */ comments). On failure `error` says where ("line 3, column 7: ..." or a JSON path)
/// and what went wrong; nesting deeper than `maxDepth` and an object with the same key twice are failures too.
[[nodiscard]] bool ParseJson(std::string_view text, int maxDepth, Json& out, std::string& error);

/// The cost of building a value: one per JSON value, plus one per 32 bytes of strings.
[[nodiscard]] size_t Weight(const Json& j);

/// `s` for a message: cut to at most `max` bytes (never inside a UTF-8 character), with "..." when cut; control
/// bytes escaped (\xNN).
[[nodiscard]] std::string Clip(std::string_view s, size_t max);

/// A short description of a JSON value for messages: `a string ("fast")`, `an array`, `the number 3`, ...
[[nodiscard]] std::string Describe(const Json& j);

/// A readable JSON path built while walking a document: `$.objects[0].components[1].fields.speed`.
class JsonPath {
 public:
  JsonPath() = default;
  explicit JsonPath(std::string start) : path_(std::move(start)) {}
  void PushKey(std::string_view key);
  void PushIndex(size_t i);
  void Pop();
  [[nodiscard]] const std::string& str() const { return path_; }

 private:
  std::string path_ = "$";
  std::vector<size_t> marks_;
};

/// Pushes a key or an index for the life of the scope.
class PathScope {
 public:
  PathScope(JsonPath& p, std::string_view key) : p_(p) { p_.PushKey(key); }
  PathScope(JsonPath& p, size_t index) : p_(p) { p_.PushIndex(index); }
  ~PathScope() { p_.Pop(); }
  PathScope(const PathScope&) = delete;
  PathScope& operator=(const PathScope&) = delete;

 private:
  JsonPath& p_;
};

/// Checks that object `j` has only the keys in `allowed`; else `bad` is the first other key, clipped and escaped.
[[nodiscard]] bool OnlyKeys(const Json& j, std::span<const std::string_view> allowed, std::string& bad);
[[nodiscard]] inline bool OnlyKeys(const Json& j, std::initializer_list<std::string_view> allowed, std::string& bad) {
  return OnlyKeys(j, std::span<const std::string_view>(allowed.begin(), allowed.size()), bad);
}

/// `a, b, c` (for "expected one of" lists).
[[nodiscard]] std::string JoinNames(const std::vector<std::string>& names);

}  // namespace sm::content
