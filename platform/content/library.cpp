/*
 * Gives the loader its view of a content folder: canonical file names, bounded reads through a
 * replaceable reader, and the layer table. ReadFile turns each reader outcome into one message
 * naming the file, and both content files and physics.json go through it. The layer table is
 * filled on first use and kept, including its error. Loaded files live in a map that Load only
 * fills through a Loader, so Find sees a file once a whole load has succeeded.
 */
#include "platform/content/library.h"

#include <fstream>
#include <system_error>

#include "platform/content/loader.h"
#include "platform/core/text_check.h"

namespace sm::content {

FileReader DiskReader(std::filesystem::path dir) {
  return [dir = std::move(dir)](const std::string& file, size_t maxBytes, std::string& text, std::string& error) {
    std::error_code ec;
    std::filesystem::path p = dir / file;
    auto st = std::filesystem::status(p, ec);
    if (ec || !std::filesystem::exists(st)) return ReadStatus::Missing;
    if (!std::filesystem::is_regular_file(st)) {
      error = "not a regular file";
      return ReadStatus::Failed;
    }
    auto size = std::filesystem::file_size(p, ec);
    if (ec) {
      error = "cannot be read (" + ec.message() + ")";
      return ReadStatus::Failed;
    }
    if (size > maxBytes) {
      error = "is " + std::to_string(size) + " bytes, more than the limit of " + std::to_string(maxBytes);
      return ReadStatus::Failed;
    }
    std::ifstream in(p, std::ios::binary);
    if (!in) {
      error = "cannot be opened";
      return ReadStatus::Failed;
    }
    // Never more than the size checked above, even if the file grows meanwhile.
    text.assign(size_t(size), '\0');
    in.read(text.data(), std::streamsize(size));
    // A file that shrank after the size check yields fewer bytes; without this the text would end
    // in NUL padding.
    text.resize(size_t(in.gcount()));
    if (in.bad()) {
      error = "cannot be read";
      return ReadStatus::Failed;
    }
    return ReadStatus::Ok;
  };
}

// The requested name must equal a map key exactly, so keys should be in the form NormalizeFile
// produces.
FileReader MemoryReader(std::map<std::string, std::string> files) {
  return [files = std::move(files)](const std::string& file, size_t maxBytes, std::string& text, std::string& error) {
    auto it = files.find(file);
    if (it == files.end()) return ReadStatus::Missing;
    if (it->second.size() > maxBytes) {
      error = "is " + std::to_string(it->second.size()) + " bytes, more than the limit of " + std::to_string(maxBytes);
      return ReadStatus::Failed;
    }
    text = it->second;
    return ReadStatus::Ok;
  };
}

bool NormalizeFile(std::string_view file, std::string& out, std::string& error) {
  if (file.empty()) {
    error = "an empty file name";
    return false;
  }
  if (file.find('\\') != std::string_view::npos || file.find('\0') != std::string_view::npos) {
    error = "the file name '" + Printable(file) + "' must use '/' between folders";
    return false;
  }
  // The second test catches drive prefixes such as "C:x", which do not begin with a slash.
  if (file[0] == '/' || (file.size() > 1 && file[1] == ':')) {
    error = "the file name '" + Printable(file) + "' must be relative to the content folder";
    return false;
  }
  // Content may name only files inside its own folder.
  std::vector<std::string_view> parts;
  size_t pos = 0;
  while (pos <= file.size()) {
    size_t slash = file.find('/', pos);
    std::string_view seg = file.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos);
    // Refused wherever it appears, even in "a/../b.json", which would end up inside the folder. No
    // ".." is ever resolved.
    if (seg == "..") {
      error = "the file name '" + Printable(file) + "' must stay inside the content folder (no \"..\")";
      return false;
    }
    if (!seg.empty() && seg != ".") parts.push_back(seg);
    if (slash == std::string_view::npos) break;
    pos = slash + 1;
  }
  // The trailing slash needs its own test because empty segments were dropped: "a/" leaves the
  // part "a" and would otherwise pass as a file. A name like "." leaves no parts at all.
  if (parts.empty() || file.back() == '/') {
    error = "the file name '" + Printable(file) + "' names a folder, not a file";
    return false;
  }
  out.clear();
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += '/';
    out += parts[i];
  }
  return true;
}

Library::Library(std::filesystem::path dir, FileReader reader, Limits limits)
    : dir_(std::move(dir)), reader_(std::move(reader)), limits_(limits) {
  // Uses the member, since the parameter `dir` has already been moved from.
  if (!reader_) reader_ = DiskReader(dir_);
}

Library::~Library() = default;

Result<const FileData*> Library::Load(std::string_view file, FileRole role) {
  // Each call gets its own Loader, so files left half loaded by a failure go away with it.
  Loader loader(*this);
  return loader.Run(file, role);
}

const FileData* Library::Find(std::string_view file) const {
  auto it = files_.find(file);
  return it == files_.end() ? nullptr : it->second.get();
}

std::string Library::Display(std::string_view file) const {
  std::string d = dir_.generic_string();
  if (d.empty() || d == ".") return std::string(file);
  if (d.back() != '/') d += '/';
  return d + std::string(file);
}

bool Library::ReadFile(const std::string& file, std::string& text, std::string& error, bool* missing) {
  std::string why;
  ReadStatus s = ReadStatus::Failed;
  // An exception from the reader becomes an ordinary failure: `s` keeps its initial Failed value
  // and the exception text becomes the reason.
  try {
    s = reader_(file, limits_.maxFileBytes, text, why);
  } catch (const std::exception& e) {
    why = std::string("cannot be read (") + e.what() + ")";
  }
  if (missing) *missing = s == ReadStatus::Missing;
  if (s == ReadStatus::Ok) return true;
  error = Display(file) + ": " + (s == ReadStatus::Missing ? std::string("no such file") : why);
  return false;
}

void Library::LoadLayers() {
  if (layersRead_) return;
  // Set before reading, so the file is tried once per library. A failure is remembered in
  // layersError_ and reported again by later calls, without another read.
  layersRead_ = true;
  const std::string file = "physics.json";
  std::string text, err;
  bool missing = false;
  if (!ReadFile(file, text, err, &missing)) {
    // A missing physics.json is no error; it leaves the table empty and "Default" still resolves.
    if (!missing) layersError_ = err;
    return;
  }
  Json doc;
  if (!ParseJson(text, limits_.maxJsonDepth, doc, err)) {
    layersError_ = Display(file) + ": " + err;
    return;
  }
  if (!doc.is_object() || !doc.contains("layers")) return;
  const Json& l = doc["layers"];
  JsonPath p;
  p.PushKey("layers");
  // Reads `p` at the time of the call, so the message includes the entry in scope. Clearing the
  // table keeps names accepted before the bad entry from surviving.
  auto fail = [&](const std::string& what) {
    layersError_ = Display(file) + ": " + p.str() + ": " + what;
    layers_.clear();
  };
  if (l.is_array()) {
    if (l.size() > 32) return fail("expected at most 32 layer names");
    for (size_t i = 0; i < l.size(); ++i) {
      PathScope at(p, i);
      if (!l[i].is_string()) return fail("expected a layer name (\"\" for none), got " + Describe(l[i]));
      const std::string& name = l[i].get_ref<const std::string&>();
      // An empty name still takes up its position: ["", "", "ball"] gives "ball" layer 2.
      if (name.empty()) continue;
      if (!layers_.emplace(name, int(i)).second) return fail("the layer name '" + name + "' is used twice");
    }
  } else if (l.is_object()) {
    for (const auto& [name, v] : l.items()) {
      PathScope at(p, name);
      // Unsigned values beyond the int64 range convert to negative numbers, so they are refused
      // here too. Two names may share one number.
      if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > 31)
        return fail("expected a layer number 0..31, got " + Describe(v));
      layers_[name] = int(v.get<int64_t>());
    }
  } else {
    fail("expected a list of layer names or an object name -> number, got " + Describe(l));
  }
}

bool Library::CheckLayers(std::string& error) {
  LoadLayers();
  error = layersError_;
  return layersError_.empty();
}

bool Library::LayerNumber(std::string_view name, int& layer, std::string& error) {
  LoadLayers();
  if (!layersError_.empty()) {
    error = "the layer names cannot be read: " + layersError_;
    return false;
  }
  // The table is consulted first, so an entry named "Default" in physics.json takes precedence
  // over the built-in 0.
  if (auto it = layers_.find(name); it != layers_.end()) {
    layer = it->second;
    return true;
  }
  if (name == "Default") {
    layer = 0;
    return true;
  }
  std::vector<std::string> names{"Default"};
  for (const auto& [n, v] : layers_)
    if (n != "Default") names.push_back(n);
  error = "unknown layer '" + Printable(name) + "' (known: " + JoinNames(names) + ", or a number 0..31)";
  return false;
}

}  // namespace sm::content
