/*
 * Ties a tool's remaking step to a path's update notification: OnEnable resolves the path,
 * subscribes and remakes once, and OnDisable unsubscribes.
 */
#include "platform/services/path_scene_tool.h"

#include "platform/core/object.h"
#include "platform/services/path_component.h"

namespace sm {

void PathSceneTool::Reflect(TypeBuilder<PathSceneTool>& t) {
  t.Field<&PathSceneTool::pathSource>("pathSource");
  t.Method<&PathSceneTool::TriggerUpdate>("TriggerUpdate");
}

PathComponent* PathSceneTool::ResolvePath() {
  if (!pathSource) pathSource = gameObject()->GetComponent<PathComponent>();
  return pathSource.get();
}

void PathSceneTool::TriggerUpdate() { PathUpdated(); }

void PathSceneTool::OnEnable() {
  if (PathComponent* path = ResolvePath()) {
    // The listener holds a handle, not this pointer: a tool destroyed meanwhile is simply not called.
    Ref<PathSceneTool> self = this;
    token_ = path->AddPathUpdatedListener([self] {
      if (PathSceneTool* tool = self.get(); tool && tool->isActiveAndEnabled()) tool->PathUpdated();
    });
    // Remembered apart from pathSource, which may be reassigned while the tool is enabled; the
    // token belongs to this path.
    subscribed_ = path;
  }
  // Runs even when no path was found, so an override must cope with ResolvePath returning nullptr.
  PathUpdated();
}

void PathSceneTool::OnDisable() { Unsubscribe(); }

void PathSceneTool::Unsubscribe() {
  if (PathComponent* path = subscribed_.get()) path->RemovePathUpdatedListener(token_);
  subscribed_.reset();
  token_ = 0;
}

}  // namespace sm
