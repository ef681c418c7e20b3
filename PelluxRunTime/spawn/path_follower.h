#pragma once
/// PathFollower: moves its object along a path at a constant speed while enabled (loop, ping-pong or stop at the
/// end), keeping its place when the path is edited.
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/services/vertex_path.h"

namespace sm {

class PathComponent;

class PathFollower final : public Component {
  SM_COMPONENT(PathFollower, Component)
  static void Reflect(TypeBuilder<PathFollower>& t);

  Ref<PathComponent> pathSource;        // the path to follow (set it before enabling)
  float speed = 5;                      // world units per second along the path
  bool updateRotation = false;          // also take the path's rotation
  float distanceTravelled = 0;          // along the path, world units
  EndOfPath endOfPath = EndOfPath::Stop;  // what happens beyond the ends

  /// The follower keeps its place: `distanceTravelled` := the path's closest distance to the object.
  void OnPathChanged();
  void Move() { SetEnabled(true); }
  void Stop() { SetEnabled(false); }
  void Reset() { distanceTravelled = 0; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  Ref<PathComponent> subscribed_;
  int token_ = 0;
};

}  // namespace sm
