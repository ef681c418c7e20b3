#pragma once
/// PathComponent: a Bezier path on a scene object, in the object's local space, with its evaluated vertex path in
/// world space and a "path updated" notification for tools and followers.
///
/// The vertex path is rebuilt lazily on the first query after the Bezier path or the object's world pose changed.
/// Listeners run inside TriggerPathUpdate (called by SetBezierPath and by editing code after changing the path).
#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/services/bezier_path.h"
#include "platform/services/vertex_path.h"

namespace sm {

class PathComponent final : public Component {
  SM_COMPONENT(PathComponent, Component)
  static void Reflect(TypeBuilder<PathComponent>& t);

  float maxAngleError = 0.3f;     // degrees of bend before a new vertex
  float minVertexSpacing = 0.0f;  // world units between vertices

  /// The Bezier path (local space). After changing it through this reference call TriggerPathUpdate().
  [[nodiscard]] BezierPath& bezierPath() { return bezier_; }
  [[nodiscard]] const BezierPath& bezierPath() const { return bezier_; }
  /// Replaces the Bezier path and notifies the listeners.
  void SetBezierPath(BezierPath p);
  /// The evaluated path in world space (rebuilt when stale).
  [[nodiscard]] const VertexPath& path() const;

  /// Adds a listener of path updates; returns a token for RemovePathUpdatedListener.
  int AddPathUpdatedListener(std::function<void()> f);
  void RemovePathUpdatedListener(int token);
  /// Tells every listener the path changed.
  void TriggerPathUpdate();

  void Awake() override { bezier_.Validate(); }

 private:
  BezierPath bezier_;
  mutable VertexPath cache_;
  mutable uint32_t cacheVersion_ = 0;
  mutable Mat4 cacheMatrix_{0.0f};
  mutable float cacheAngle_ = -1, cacheSpacing_ = -1;
  struct Listener {
    int token;
    std::function<void()> f;
  };
  std::vector<Listener> listeners_;
  int nextToken_ = 1;
};

}  // namespace sm
