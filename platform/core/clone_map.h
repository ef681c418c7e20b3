#pragma once
/// The mapping from original entities to their clones while a hierarchy is cloned.
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/core/handle.h"

namespace sm {

struct FieldInfo;
struct ValueOps;

/// A flat sorted list rather than a hash map: a pool that resets a parked clone reuses one map, and clearing keeps
/// its capacity, so the reset allocates nothing.
class CloneMap {
 public:
  /// Each original is added once.
  void Add(const Entity* original, Entity* clone) {
    pairs_.emplace_back(original, clone);
    sorted_ = false;
  }
  /// The clone of `original` when it lies inside the cloned hierarchy, else `original` itself.
  [[nodiscard]] Entity* Map(Entity* original) const {
    if (!sorted_) {
      std::sort(pairs_.begin(), pairs_.end());
      sorted_ = true;
    }
    auto it = std::lower_bound(pairs_.begin(), pairs_.end(), original,
                               [](const Pair& p, const Entity* e) { return p.first < e; });
    return it != pairs_.end() && it->first == original ? it->second : original;
  }
  /// Forgets every pair, keeping the capacity.
  void Clear() {
    pairs_.clear();
    sorted_ = true;
  }

 private:
  using Pair = std::pair<const Entity*, Entity*>;
  mutable std::vector<Pair> pairs_;
  mutable bool sorted_ = true;
};

/// Rewrites every reference inside the value at `p` (of type `ops`) through `map`.
void RemapValue(void* p, const ValueOps& ops, const CloneMap& map);

}  // namespace sm
