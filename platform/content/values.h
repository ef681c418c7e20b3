#pragma once
/// Field values from JSON: one reader per value kind, used both to check a file (nothing written) and to build it.
///
/// Checking and building run the same code so that a file that checks cannot fail to build. Value forms are listed
/// in FORMAT.md.
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/document.h"
#include "platform/content/json_file.h"

namespace sm {
class Component;
class Object;
}  // namespace sm

namespace sm::content {

/// Resolves template files named by references.
class Linker {
 public:
  virtual ~Linker() = default;
  /// The template file `file` (objects laid out), or nullptr with `error` saying why (no file or path prefix).
  virtual const FileData* Template(std::string_view file, std::string& error) = 0;
  /// The built root object of template `t` (building only).
  [[nodiscard]] virtual Object* TemplateRoot(const FileData& t) { return nullptr; }
  /// The number of a named physics layer (layer_mask fields), or false with `error` saying why.
  virtual bool LayerNumber(std::string_view name, int& layer, std::string& error) {
    error = "layer names are not known here";
    return false;
  }
};

struct ValueContext {
  const FileData* file = nullptr;  // paths resolve among this file's objects; messages name it
  int base = 0;                    // where this file's objects sit in the list being built
  Linker* linker = nullptr;        // null: references to templates are refused
  std::string* error = nullptr;    // receives "file: path: what was expected"
  // Building only (null while checking):
  const std::vector<Object*>* objects = nullptr;
  const std::vector<std::vector<Component*>>* components = nullptr;  // per object, Transform first
};

/// Checks `j` as a value of type `ops` and writes it to `dst` unless `dst` is null. False (error set) when it does
/// not fit; `dst` may then be partly written.
[[nodiscard]] bool ReadValue(const Json& j, const ValueOps& ops, void* dst, ValueContext& ctx, JsonPath& path);

/// Checks every field of a layer and writes them to `component` unless it is null.
[[nodiscard]] bool ReadLayer(const LayerSrc& src, Component* component, ValueContext& ctx);

/// Sets ctx's error to "file: path: message" and returns false.
bool Fail(ValueContext& ctx, const JsonPath& path, std::string_view message);

}  // namespace sm::content
