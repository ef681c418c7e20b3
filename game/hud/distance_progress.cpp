/*
 * Turns distances between scene transforms into a progress from 0 to 1, for one followed object or
 * for the best of several. Both trackers measure the whole way in Start and the remaining distance
 * in each physics step, and both use DistanceProgressOf for the ratio. The result stays in their
 * progress field, where a display has to fetch it.
 */
#include "game/hud/distance_progress.h"

#include <algorithm>

#include "platform/core/transform.h"

namespace sm::TarvelGUI {

namespace {

// A missing point gives a length of 0, which DistanceProgressOf reads as no progress.
float Between(const Ref<Transform>& a, const Ref<Transform>& b) {
  const Transform* ta = a.get();
  const Transform* tb = b.get();
  return ta && tb ? glm::distance(ta->position(), tb->position()) : 0.0f;
}

}  // namespace

float DistanceProgressOf(float distanceToEnd, float distance) {
  // A start that is the end has no way to go: 1 − d/0 would be NaN (or −inf), so it reads as not started.
  if (!(distance > 0)) return 0;
  // On a way of 20, an object 5 from the end gives 1 - 5/20 = 0.75; one 25 from the end gives
  // -0.25, clamped to 0. Distances are straight lines, so on a winding track the value can fall
  // while the object advances.
  return std::clamp(1 - distanceToEnd / distance, 0.0f, 1.0f);
}

void DistanceProgress::Reflect(TypeBuilder<DistanceProgress>& t) {
  t.Field<&DistanceProgress::trackObj>("trackObj");
  t.Field<&DistanceProgress::startPos>("startPos");
  t.Field<&DistanceProgress::endPos>("endPos");
}

// The length is not followed afterwards: if either point moves, call this again or progress is
// scaled by the old way.
void DistanceProgress::UpdateDistance() { distance = Between(startPos, endPos); }

void DistanceProgress::UpdateProgress() {
  const Transform* track = trackObj.get();
  const Transform* end = endPos.get();
  // When the object or the end point is gone, the last distanceToEnd and progress stay as they
  // were.
  if (!track || !end) return;
  distanceToEnd = glm::distance(track->position(), end->position());
  progress = DistanceProgressOf(distanceToEnd, distance);
}

void NearEndProgress::Reflect(TypeBuilder<NearEndProgress>& t) {
  t.Field<&NearEndProgress::trackObjList>("trackObjList");
  t.Field<&NearEndProgress::startPos>("startPos");
  t.Field<&NearEndProgress::endPos>("endPos");
}

void NearEndProgress::UpdateDistance() { distance = Between(startPos, endPos); }

void NearEndProgress::UpdateProgress(Vec3 _trackPos) {
  const Transform* end = endPos.get();
  if (!end) return;
  distanceToEnd = glm::distance(_trackPos, end->position());
  // After 0.8, a measurement of 0.6 leaves 0.8, even if the object that reached it no longer
  // exists.
  progress = std::max(progress, DistanceProgressOf(distanceToEnd, distance));
}

void NearEndProgress::UpdateAllProgress() {
  for (const Ref<Transform>& r : trackObjList)
    if (const Transform* t = r.get()) UpdateProgress(t->position());
}

void DistanceProgressEditor::Reflect(TypeBuilder<DistanceProgressEditor>& t) {
  t.Field<&DistanceProgressEditor::player>("player");
  t.Field<&DistanceProgressEditor::playerList>("playerList");
  t.Field<&DistanceProgressEditor::startPos>("startPos");
  t.Field<&DistanceProgressEditor::endPos>("endPos");
}

}  // namespace sm::TarvelGUI
