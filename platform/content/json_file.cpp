#include "platform/content/json_file.h"

#include <cctype>

#include "platform/core/text_check.h"

namespace sm::content {
namespace {

bool IsIdentifier(std::string_view s) {
  if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

// Escapes a key for a bracketed path segment; keys come from content and may hold anything.
std::string QuoteKey(std::string_view key) {
  std::string out = "[\"";
  for (char c : key) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      out += '?';
    } else {
      out += c;
    }
  }
  out += "\"]";
  return out;
}

std::string AppendKey(std::string path, std::string_view key) {
  if (IsIdentifier(key)) {
    path += '.';
    path += key;
  } else {
    path += QuoteKey(key);
  }
  return path;
}

// Builds the document from parse events (nlohmann's SAX interface), checking the nesting depth and duplicate keys on
// the way; the DOM would otherwise keep only the last of two equal keys. (nlohmann's callback parser was not used: it
// rescans the enclosing container at every closing brace, which is quadratic in the size of an array of objects.)
class DomBuilder {
 public:
  DomBuilder(Json& root, int maxDepth) : root_(root), maxDepth_(maxDepth) {}

  bool null() { return Add(Json(nullptr)) != nullptr; }
  bool boolean(bool v) { return Add(Json(v)) != nullptr; }
  bool number_integer(Json::number_integer_t v) { return Add(Json(v)) != nullptr; }
  bool number_unsigned(Json::number_unsigned_t v) { return Add(Json(v)) != nullptr; }
  bool number_float(Json::number_float_t v, const Json::string_t&) { return Add(Json(v)) != nullptr; }
  bool string(Json::string_t& v) { return Add(Json(std::move(v))) != nullptr; }
  bool binary(Json::binary_t& v) { return Add(Json::binary(std::move(v))) != nullptr; }
  bool start_object(size_t) { return Open(Json::object()); }
  bool start_array(size_t) { return Open(Json::array()); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool key(Json::string_t& k) {
    Frame& f = stack_.back();
    if (f.value->contains(k)) {
      error_ = Path() + ": the key \"" + Clip(k, 60) + "\" appears twice";
      return false;
    }
    f.key = k;
    slot_ = &(*f.value)[k];
    return true;
  }
  bool parse_error(size_t, const std::string&, const nlohmann::detail::exception& e) {
    // "[json.exception.parse_error.101] parse error at line 1, column 5: ..." -> "line 1, column 5: ..."
    std::string m = e.what();
    if (auto at = m.find(" at line "); at != std::string::npos)
      m = m.substr(at + 4);
    else if (auto close = m.find("] "); close != std::string::npos)
      m = m.substr(close + 2);
    error_ = m;
    return false;
  }

  [[nodiscard]] const std::string& error() const { return error_; }

 private:
  struct Frame {
    Json* value;
    std::string key;  // the key being filled, for objects
  };

  Json* Add(Json&& v) {
    if (stack_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    Json& top = *stack_.back().value;
    if (top.is_array()) {
      top.push_back(std::move(v));
      return &top.back();
    }
    *slot_ = std::move(v);
    return slot_;
  }
  bool Open(Json&& container) {
    if (int(stack_.size()) >= maxDepth_) {
      error_ = Path() + ": nested deeper than " + std::to_string(maxDepth_) + " levels";
      return false;
    }
    // Elements of an open container's parent never move: nothing is added to the parent until it closes.
    stack_.push_back({Add(std::move(container)), {}});
    return true;
  }
  bool Close() {
    stack_.pop_back();
    return true;
  }
  // Path of the innermost open container.
  std::string Path() const {
    std::string p = "$";
    for (size_t i = 0; i + 1 < stack_.size(); ++i)
      p = stack_[i].value->is_array() ? p + "[" + std::to_string(stack_[i].value->size() - 1) + "]"
                                      : AppendKey(p, stack_[i].key);
    return p;
  }

  Json& root_;
  int maxDepth_;
  std::vector<Frame> stack_;
  Json* slot_ = nullptr;
  std::string error_;
};

}  // namespace

bool ParseJson(std::string_view text, int maxDepth, Json& out, std::string& error) {
  out = Json();
  // The parser ends at a NUL byte as at the end of the input: whatever follows one would pass unread.
  if (!CheckTextBytes(text, error)) return false;
  DomBuilder builder(out, maxDepth);
  try {
    if (Json::sax_parse(text.begin(), text.end(), &builder, Json::input_format_t::json, /*strict=*/true,
                        /*ignore_comments=*/true))
      return true;
    error = builder.error().empty() ? std::string("cannot be read as JSON") : builder.error();
  } catch (const std::exception& e) {
    error = std::string("cannot be read as JSON: ") + e.what();
  }
  out = Json();
  return false;
}

size_t Weight(const Json& j) {
  switch (j.type()) {
    case Json::value_t::string: return 1 + j.get_ref<const std::string&>().size() / 32;
    case Json::value_t::array: {
      size_t w = 1;
      for (const auto& v : j) w += Weight(v);
      return w;
    }
    case Json::value_t::object: {
      size_t w = 1;
      for (const auto& [key, v] : j.items()) w += Weight(v) + key.size() / 32;
      return w;
    }
    default: return 1;
  }
}

std::string Clip(std::string_view s, size_t max) {
  size_t n = s.size();
  if (n > max) {
    n = max;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  }
  // Echoed into one-line messages: raw control bytes would break the line or the terminal.
  std::string out = Printable(s.substr(0, n), n);
  return n < s.size() ? out + "..." : out;
}

std::string Describe(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return j.get<bool>() ? "true" : "false";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "the number " + j.dump();
    case Json::value_t::string: {
      std::string s = j.dump();  // quoted and escaped
      return "a string (" + (s.size() > 48 ? Clip(s, 44) + "\"" : s) + ")";
    }
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    default: return "an unknown value";
  }
}

void JsonPath::PushKey(std::string_view key) {
  marks_.push_back(path_.size());
  path_ = AppendKey(std::move(path_), key);
}

void JsonPath::PushIndex(size_t i) {
  marks_.push_back(path_.size());
  path_ += '[';
  path_ += std::to_string(i);
  path_ += ']';
}

void JsonPath::Pop() {
  if (marks_.empty()) return;
  path_.resize(marks_.back());
  marks_.pop_back();
}

bool OnlyKeys(const Json& j, std::span<const std::string_view> allowed, std::string& bad) {
  for (const auto& [key, v] : j.items()) {
    bool ok = false;
    for (auto a : allowed) ok = ok || key == a;
    if (!ok) {
      bad = Printable(key);  // only ever echoed into a message
      return false;
    }
  }
  return true;
}

std::string JoinNames(const std::vector<std::string>& names) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i) out += ", ";
    out += names[i];
  }
  return out;
}

}  // namespace sm::content
