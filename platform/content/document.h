#pragma once
/// The loaded form of one content file: its objects after instancing, flat and in build order, with the JSON of every
/// component's field values still attached (checked, not yet applied).
///
/// A scene or template file is read in two passes. The first lays out the objects: it reads names, tags, layers,
/// transforms and component types, and copies in the object list of every instanced template (so paths into an
/// instance resolve like paths into the file). The second checks every field value a file itself wrote against the
/// field registry, including every reference. Values are applied to real objects only when building, so a load that
/// fails creates nothing.
///
/// A component's values come in layers: first what its own file wrote, then the overrides of each file that instanced
/// it, outermost last. A layer resolves its paths in the file that wrote it; `base` says where that file's objects sit
/// in the list being built.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/content/json_file.h"
#include "platform/core/math.h"
#include "platform/core/type_registry.h"

namespace sm::content {

struct FileData;

/// Field values for one component, written in one file.
struct LayerSrc {
  const Json* fields = nullptr;    // an object: field name -> value
  std::string jsonPath;            // where `fields` sits in its file
  const FileData* file = nullptr;  // the file that wrote it; its paths resolve there
  const TypeInfo* type = nullptr;  // the component type the fields belong to
  bool isOverride = false;         // written in an instance's "overrides" ("$enabled" allowed)
};

/// A layer as placed in one object list.
struct LayerRef {
  const LayerSrc* src = nullptr;
  int base = 0;  // index, in the list holding this ref, of object 0 of src->file's own list
};

struct CompData {
  const TypeInfo* type = nullptr;
  bool enabled = true;
  std::vector<LayerRef> layers;  // applied in order
};

struct NodeData {
  std::string_view name;  // views into the JSON documents, which the library keeps alive
  std::string_view tag = "Untagged";
  int parent = -1;  // index in the same list; -1 for a root
  int depth = 0;    // 0 for a root
  int layer = 0;
  bool active = true;
  Vec3 position{0};
  Quat rotation{1, 0, 0, 0};
  Vec3 scale{1};
  std::vector<CompData> comps;  // the components after the Transform, in order
};

/// Finds objects by "/"-separated name paths in one object list. Each object is filed under a hash of its whole path,
/// so a lookup costs the length of the path however many objects share names; matches are confirmed name by name.
class PathIndex {
 public:
  /// Indexes `nodes`, which must outlive the index and not change.
  void Build(const std::vector<NodeData>& nodes);
  /// Appends the objects at `path` below object `start` (-1: below the roots, so the first name is a root's) to `out`.
  /// On no match `missing` is the shortest prefix of `path` that names nothing.
  void Find(std::string_view path, int start, std::vector<int>& out, std::string& missing) const;

 private:
  static uint64_t Step(uint64_t h, std::string_view name);
  bool Matches(int node, const std::vector<std::string_view>& segs, size_t count, int start) const;
  const std::vector<NodeData>* nodes_ = nullptr;
  std::vector<uint64_t> hashes_;
  std::unordered_map<uint64_t, std::vector<int>> byPath_;
};

enum class FileRole { Scene, Template };

struct FileData {
  std::string file;     // relative to the content folder, normalised ("templates/ball.json")
  std::string display;  // as shown in messages ("content/templates/ball.json")
  FileRole role = FileRole::Scene;
  Json doc;
  std::vector<NodeData> nodes;  // every object after instancing, parents before children (depth first)
  std::deque<LayerSrc> layers;  // the layers this file wrote (stable addresses)
  std::vector<const FileData*> instanced;  // templates instanced here, directly
  std::vector<const FileData*> refs;       // templates whose objects field values here (or in instances) refer to
  PathIndex index;
  size_t weight = 0;  // cost of building it (objects, components and field values)
  int height = 0;     // deepest object depth
  enum class State { Laying, Laid, Checked } state = State::Laying;
  std::string via;    // how a pending file was reached, for messages
};

/// A component type by name: the registry's, or Transform (which every object has and need not be registered).
[[nodiscard]] const TypeInfo* FindType(std::string_view name);

/// The candidate component types of an object, as references see them: Transform first, then its components.
void CandidateTypes(const NodeData& node, std::vector<const TypeInfo*>& out);

/// Picks the component a reference means among `cands`: those that are a `want`, narrowed to `typeName` when given
/// (a registered type), then the `index`-th of them (-1: there must be exactly one). Returns the position in `cands`,
/// or -1 with `error` saying what did not fit.
[[nodiscard]] int PickComponent(const std::vector<const TypeInfo*>& cands, const TypeInfo& want,
                                std::string_view typeName, int index, std::string& error);

}  // namespace sm::content
