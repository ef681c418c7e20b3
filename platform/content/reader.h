#pragma once
/// How the loader reads a content folder, and the bounds it keeps to: what a user of content.h needs to mount files
/// of its own, without the loader's JSON machinery.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace sm::content {

/// Bounds that keep any input from running the loader away in time or memory. The defaults are far above what real
/// content needs (a level is a few hundred objects).
struct Limits {
  size_t maxFileBytes = size_t(8) << 20;  // one content file
  int maxJsonDepth = 64;                  // nesting of arrays and objects inside one file
  int maxTemplateDepth = 16;              // instances inside instances
  int maxHierarchyDepth = 128;            // object nesting after instancing
  size_t maxObjects = 100000;             // objects of one file after instancing
  size_t maxWeight = 2000000;             // values of one file after instancing (see Weight)
};

enum class ReadStatus { Ok, Missing, Failed };

/// Reads `file` (normalised, relative to the content folder) into `text`, refusing more than `maxBytes`; on Failed
/// `error` says why (without the file name).
using FileReader =
    std::function<ReadStatus(const std::string& file, size_t maxBytes, std::string& text, std::string& error)>;

/// Reads files below `dir` on disk (regular files only).
[[nodiscard]] FileReader DiskReader(std::filesystem::path dir);
/// Serves files from memory: file name -> text (tests, tools, the fuzzer).
[[nodiscard]] FileReader MemoryReader(std::map<std::string, std::string> files);

}  // namespace sm::content
