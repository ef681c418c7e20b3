#pragma once
/// The mapping from original entities to their clones while a hierarchy is cloned.
#include <unordered_map>

#include "platform/core/handle.h"

namespace sm {

struct FieldInfo;
struct ValueOps;

class CloneMap {
 public:
  void Add(const Entity* original, Entity* clone) { map_[original] = clone; }
  /// The clone of `original` when it lies inside the cloned hierarchy, else `original` itself.
  [[nodiscard]] Entity* Map(Entity* original) const {
    auto it = map_.find(original);
    return it == map_.end() ? original : it->second;
  }

 private:
  std::unordered_map<const Entity*, Entity*> map_;
};

/// Rewrites every reference inside the value at `p` (of type `ops`) through `map`.
void RemapValue(void* p, const ValueOps& ops, const CloneMap& map);

}  // namespace sm
