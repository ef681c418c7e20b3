/*
 * Resolves the two kinds of name a reference is made of: a "/"-separated object path and a
 * component type with an optional index. Build chains one hash per node from its parent's hash,
 * and Find repeats the same chain over the path's segments, so equal paths meet in one bucket;
 * Matches then confirms the real names. Build has to run before Find, and the hashes stay valid
 * only while the node list is unchanged. Component picking keeps no state and works on whatever
 * candidate list the caller passes.
 */
#include "platform/content/document.h"

#include "platform/core/transform.h"

namespace sm::content {

namespace {
constexpr uint64_t ROOT_HASH = 0x9E3779B97F4A7C15ull;

// Keeps empty segments: "a//b" gives "a", "", "b", and an empty path gives one empty segment. The
// result therefore has at least one entry, which the prefix lookups in Find depend on.
void Split(std::string_view path, std::vector<std::string_view>& out) {
  size_t pos = 0;
  while (true) {
    size_t slash = path.find('/', pos);
    out.push_back(path.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos));
    if (slash == std::string_view::npos) return;
    pos = slash + 1;
  }
}
}  // namespace

// The parent's hash is multiplied before the name is added, so the order of names matters: "a/b"
// and "b/a" take different routes. Build and Find must both go through this function or lookups
// stop matching.
uint64_t PathIndex::Step(uint64_t h, std::string_view name) {
  // splitmix64 over the parent's hash and the name's.
  uint64_t x = h * 0x100000001B3ull + std::hash<std::string_view>()(name) + 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

void PathIndex::Build(const std::vector<NodeData>& nodes) {
  nodes_ = &nodes;
  hashes_.resize(nodes.size());
  byPath_.clear();
  byPath_.reserve(nodes.size());
  for (size_t i = 0; i < nodes.size(); ++i) {
    // Parents come before children, so the parent's hash is ready.
    uint64_t parent = nodes[i].parent < 0 ? ROOT_HASH : hashes_[size_t(nodes[i].parent)];
    hashes_[i] = Step(parent, nodes[i].name);
    // Objects with the same full path share a bucket in list order, so Find can report every one
    // of them.
    byPath_[hashes_[i]].push_back(int(i));
  }
}

// Compares from the last name upwards, following parent links. After `count` names the walk must
// stand exactly on `start`, which rejects hash collisions and equal names under another parent;
// for -1, the first name has to belong to a root.
bool PathIndex::Matches(int node, const std::vector<std::string_view>& segs, size_t count, int start) const {
  for (size_t i = count; i-- > 0;) {
    if (node < 0 || (*nodes_)[size_t(node)].name != segs[i]) return false;
    node = (*nodes_)[size_t(node)].parent;
  }
  return node == start;
}

void PathIndex::Find(std::string_view path, int start, std::vector<int>& out, std::string& missing) const {
  std::vector<std::string_view> segs;
  Split(path, segs);
  std::vector<uint64_t> prefix(segs.size());
  // Continuing from the start object's own hash gives the same value as hashing the full path from
  // the root, so relative lookups need no second table.
  uint64_t h = start < 0 ? ROOT_HASH : hashes_[size_t(start)];
  for (size_t i = 0; i < segs.size(); ++i) prefix[i] = h = Step(h, segs[i]);
  // With a null `into` this only tests whether the prefix exists and stops at the first hit.
  auto matchesAt = [&](size_t count, std::vector<int>* into) {
    bool any = false;
    if (auto it = byPath_.find(prefix[count - 1]); it != byPath_.end())
      for (int n : it->second)
        if (Matches(n, segs, count, start)) {
          any = true;
          if (!into) return true;
          into->push_back(n);
        }
    return any;
  };
  // An empty segment fails the lookup even if some object has an empty name.
  bool empty = false;
  for (auto seg : segs) empty = empty || seg.empty();
  if (!empty && matchesAt(segs.size(), &out)) return;
  // Only a failed lookup pays for finding where the path stops naming anything.
  size_t len = 0;
  for (size_t i = 0; i < segs.size(); ++i) {
    // The extra one counts the slash before each later segment. For "a/x/b" where only "a" exists,
    // the length goes 1, then 3, and `missing` becomes "a/x".
    len += segs[i].size() + (i ? 1 : 0);
    if (segs[i].empty() || !matchesAt(i + 1, nullptr)) {
      missing = std::string(path.substr(0, len));
      return;
    }
  }
  missing = std::string(path);
}

const TypeInfo* FindType(std::string_view name) {
  if (name == Transform::StaticType().name) return &Transform::StaticType();
  return TypeRegistry::Find(name);
}

void CandidateTypes(const NodeData& node, std::vector<const TypeInfo*>& out) {
  out.clear();
  out.push_back(&Transform::StaticType());
  for (const auto& c : node.comps) out.push_back(c.type);
}

// Error texts start with a verb, since the caller puts the object's name in front.
int PickComponent(const std::vector<const TypeInfo*>& cands, const TypeInfo& want, std::string_view typeName,
                  int index, std::string& error) {
  const TypeInfo* narrow = nullptr;
  if (!typeName.empty()) {
    narrow = FindType(typeName);
    if (!narrow) {
      error = "names the unknown component type '" + std::string(typeName) + "'";
      return -1;
    }
    if (!narrow->IsA(want)) {
      error = "names component type " + narrow->name + ", which is not a " + want.name;
      return -1;
    }
  }
  const TypeInfo& look = narrow ? *narrow : want;
  // Holds positions in `cands`, while `index` counts matches only. With candidates T, A, B, A,
  // unrelated to each other, and type A wanted, this is {1, 3}, so index 1 returns 3.
  std::vector<int> matches;
  for (size_t i = 0; i < cands.size(); ++i)
    if (cands[i]->IsA(look)) matches.push_back(int(i));
  auto list = [&] {
    std::vector<std::string> names;
    for (auto* t : cands) names.push_back(t->name);
    return JoinNames(names);
  };
  if (index >= 0) {
    if (size_t(index) < matches.size()) return matches[size_t(index)];
    error = "has " + std::to_string(matches.size()) + " component(s) of type " + look.name + ", so no index " +
            std::to_string(index);
    return -1;
  }
  if (matches.empty()) {
    error = "has no component of type " + look.name + " (it has " + list() + ")";
    return -1;
  }
  if (matches.size() > 1) {
    std::vector<std::string> names;
    for (int m : matches) names.push_back(cands[size_t(m)]->name);
    error = "has " + std::to_string(matches.size()) + " components of type " + look.name + " (" + JoinNames(names) +
            "); name one with \"component\" and, for equal types, \"index\"";
    return -1;
  }
  return matches[0];
}

}  // namespace sm::content
