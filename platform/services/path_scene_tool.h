#pragma once
/// PathSceneTool: the base of components that make something from a path (a bent mesh, a spline, placed objects).
///
/// While enabled it listens to its path's update notification and calls PathUpdated() at each one; it also calls it
/// once when it becomes enabled, so that what it makes is there from the first frame. Without `pathSource` it uses the
/// path on its own object (and stores it there).
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace sm {

class PathComponent;

class PathSceneTool : public Component {
  SM_COMPONENT(PathSceneTool, Component)
  static void Reflect(TypeBuilder<PathSceneTool>& t);

  Ref<PathComponent> pathSource;  ///< the path the tool follows; none: the path on this object

  /// Calls PathUpdated() now (what the path's update notification does).
  void TriggerUpdate();

  void OnEnable() override;
  void OnDisable() override;

 protected:
  /// Remakes what the tool makes from `pathSource`; runs inside the path's notification.
  virtual void PathUpdated() = 0;
  /// `pathSource`, or the path on this object (stored into `pathSource`) when unset; nullptr when there is none.
  PathComponent* ResolvePath();

 private:
  void Unsubscribe();
  Ref<PathComponent> subscribed_;
  int token_ = 0;
};

}  // namespace sm
