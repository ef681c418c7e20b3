/*
 * Advances a distance by speed each frame and puts the object at that point of the path. While
 * enabled it also listens for changes of the path, and then takes the distance anew from where the
 * object stands, since the old distance could mean a different point on the new shape.
 */
#include "PelluxRunTime/spawn/path_follower.h"

#include "platform/core/object.h"
#include "platform/core/time.h"
#include "platform/services/path_component.h"

namespace sm {

void PathFollower::Reflect(TypeBuilder<PathFollower>& t) {
  t.Field<&PathFollower::pathSource>("pathSource");
  t.Field<&PathFollower::speed>("speed");
  t.Field<&PathFollower::updateRotation>("updateRotation");
  t.Field<&PathFollower::distanceTravelled>("distanceTravelled");
  t.Field<&PathFollower::endOfPath>("endOfPath");
  t.Method<&PathFollower::Move>("Move");
  t.Method<&PathFollower::Stop>("Stop");
  t.Method<&PathFollower::Reset>("Reset");
}

void PathFollower::OnEnable() {
  PathComponent* path = pathSource.get();
  if (!path) return;
  Ref<PathFollower> self = this;
  token_ = path->AddPathUpdatedListener([self] {
    if (PathFollower* f = self.get()) f->OnPathChanged();
  });
  // Remembered apart from pathSource, which may be reassigned while enabled; the token has to be
  // removed from the path that issued it.
  subscribed_ = path;
}

void PathFollower::OnDisable() {
  if (PathComponent* path = subscribed_.get()) path->RemovePathUpdatedListener(token_);
  subscribed_.reset();
  token_ = 0;
}

void PathFollower::OnPathChanged() {
  if (PathComponent* path = pathSource.get())
    distanceTravelled = path->path().GetClosestDistanceAlongPath(transform()->position());
}

void PathFollower::Update() {
  PathComponent* path = pathSource.get();
  if (!path) return;
  // The sum is not clamped here; endOfPath decides what a distance beyond either end means. A
  // negative speed moves backwards.
  distanceTravelled += speed * Time::deltaTime();
  const VertexPath& p = path->path();
  transform()->SetPosition(p.GetPointAtDistance(distanceTravelled, endOfPath));
  if (updateRotation) transform()->SetRotation(p.GetRotationAtDistance(distanceTravelled, endOfPath));
}

}  // namespace sm
