#pragma once
/// A content folder as the loader sees it: how its files are read, its layer names, and every file loaded so far.
///
/// Loading a file is all or nothing: the file and every template it reaches (instanced or referred to) are read, laid
/// out and checked; only when all of that succeeds are they kept, so a later load reuses them. Nothing here touches a
/// World (see builder.h).
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/content/document.h"
#include "platform/content/json_file.h"
#include "platform/content/reader.h"
#include "platform/core/result.h"

namespace sm::content {

/// Makes a file name from content canonical ("./a//b.json" -> "a/b.json"). It must be relative and stay inside the
/// content folder; false with `error` otherwise.
[[nodiscard]] bool NormalizeFile(std::string_view file, std::string& out, std::string& error);

class Library {
 public:
  /// `dir` is the content folder (it names files in messages); `reader` defaults to DiskReader(dir).
  explicit Library(std::filesystem::path dir, FileReader reader = {}, Limits limits = {});
  ~Library();
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  /// Loads and checks `file` as a scene or a template, with everything it reaches. The result stays valid as long as
  /// the library. A failure keeps nothing and names the file, the JSON path and what was expected.
  [[nodiscard]] Result<const FileData*> Load(std::string_view file, FileRole role);
  /// A file loaded before (by its normalised name), or nullptr.
  [[nodiscard]] const FileData* Find(std::string_view file) const;

  /// Layer number of a layer name: "Default" is 0; others come from physics.json "layers".
  [[nodiscard]] bool LayerNumber(std::string_view name, int& layer, std::string& error);
  /// Reads physics.json's "layers" now; false with `error` when the file is there but its layers cannot be read.
  [[nodiscard]] bool CheckLayers(std::string& error);

  /// `file` as messages show it: the content folder joined with the file.
  [[nodiscard]] std::string Display(std::string_view file) const;
  /// Reads a content file through the reader, within the size limit; false with a message naming the file.
  [[nodiscard]] bool ReadFile(const std::string& file, std::string& text, std::string& error, bool* missing = nullptr);
  [[nodiscard]] const Limits& limits() const { return limits_; }
  [[nodiscard]] const std::filesystem::path& dir() const { return dir_; }

 private:
  friend class Loader;
  void LoadLayers();

  std::filesystem::path dir_;
  FileReader reader_;
  Limits limits_;
  std::map<std::string, std::unique_ptr<FileData>, std::less<>> files_;
  bool layersRead_ = false;
  std::string layersError_;
  std::map<std::string, int, std::less<>> layers_;
};

}  // namespace sm::content
