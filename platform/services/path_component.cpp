#include "platform/services/path_component.h"

#include <algorithm>

#include "platform/core/transform.h"

namespace sm {

void PathComponent::Reflect(TypeBuilder<PathComponent>& t) {
  t.Field<&PathComponent::bezier_>("bezierPath");
  t.Field<&PathComponent::maxAngleError>("maxAngleError");
  t.Field<&PathComponent::minVertexSpacing>("minVertexSpacing");
  t.Method<&PathComponent::TriggerPathUpdate>("TriggerPathUpdate");
}

void PathComponent::SetBezierPath(BezierPath p) {
  bezier_ = std::move(p);
  bezier_.Validate();
  // A replaced path counts its versions afresh and may match the cached one: drop the cache.
  cacheVersion_ = 0;
  TriggerPathUpdate();
}

const VertexPath& PathComponent::path() const {
  Mat4 m = transform()->localToWorldMatrix();
  if (cacheVersion_ != bezier_.version() || m != cacheMatrix_ || cacheAngle_ != maxAngleError ||
      cacheSpacing_ != minVertexSpacing) {
    cache_ = VertexPath(bezier_, maxAngleError, minVertexSpacing, m);
    cacheVersion_ = bezier_.version();
    cacheMatrix_ = m;
    cacheAngle_ = maxAngleError;
    cacheSpacing_ = minVertexSpacing;
  }
  return cache_;
}

int PathComponent::AddPathUpdatedListener(std::function<void()> f) {
  listeners_.push_back({nextToken_, std::move(f)});
  return nextToken_++;
}

void PathComponent::RemovePathUpdatedListener(int token) {
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [token](const Listener& l) { return l.token == token; }),
                   listeners_.end());
}

void PathComponent::TriggerPathUpdate() {
  // A listener may remove itself (or others) while being told: call from a snapshot of the tokens.
  std::vector<int> tokens;
  tokens.reserve(listeners_.size());
  for (const Listener& l : listeners_) tokens.push_back(l.token);
  for (int token : tokens) {
    auto it = std::find_if(listeners_.begin(), listeners_.end(), [token](const Listener& l) { return l.token == token; });
    if (it != listeners_.end() && it->f) {
      auto f = it->f;  // the vector may change under the call
      f();
    }
  }
}

}  // namespace sm
