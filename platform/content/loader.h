#pragma once
/// One load of a library (internal): lays out a file and the templates it instances, then checks the values of every
/// file it reached; keeps them in the library only when all of it succeeds.
#include <set>
#include <string>
#include <vector>

#include "platform/content/library.h"
#include "platform/content/values.h"

namespace sm::content {

class Loader final : public Linker {
 public:
  explicit Loader(Library& lib) : lib_(lib) {}
  [[nodiscard]] Result<const FileData*> Run(std::string_view file, FileRole role);
  /// For references met while checking: lays the template out (it is checked later in the same load).
  const FileData* Template(std::string_view file, std::string& error) override;
  bool LayerNumber(std::string_view name, int& layer, std::string& error) override {
    return lib_.LayerNumber(name, layer, error);
  }

 private:
  const FileData* Lay(const std::string& file, FileRole role, std::string& error);
  bool LayScene(FileData& f, ValueContext& vc);
  bool LayObject(FileData& f, ValueContext& vc, const Json& j, JsonPath& p, int parent);
  bool LayInstance(FileData& f, ValueContext& vc, const Json& j, JsonPath& p, int parent, int depth,
                   const FileData*& out);
  bool ReadProp(FileData& f, ValueContext& vc, const std::string& key, const Json& v, JsonPath& p, int node);
  bool ReadTransform(ValueContext& vc, const Json& j, JsonPath& p, NodeData& n);
  bool ReadComponents(FileData& f, ValueContext& vc, const Json& j, JsonPath& p, int node);
  bool ApplyOverrides(FileData& f, ValueContext& vc, const FileData& t, int root, const Json& j, JsonPath& p);
  bool AddWeight(FileData& f, ValueContext& vc, const JsonPath& p, size_t w);
  bool Check(FileData& f, std::string& error);
  FileData* Pending(const std::string& file);

  Library& lib_;
  std::map<std::string, std::unique_ptr<FileData>, std::less<>> pending_;
  std::vector<FileData*> order_;    // pending files in the order they were reached (checked in that order)
  std::vector<std::string> stack_;  // files being laid out, outermost first (template cycles)
  FileData* checking_ = nullptr;    // whose values are being checked
  std::vector<const FileData*> refs_;
  std::set<const FileData*> refSet_;
};

}  // namespace sm::content
