/*
 * Keeps a spawn count on screen by a repeating timer rather than a per-frame update. Refresh looks
 * the text up again on each run and leaves it unchanged when the spawner or the text is missing.
 */
#include "game/play/object_count.h"

#include <string>

#include "PelluxRunTime/tween/tween_ext.h"
#include "platform/core/object.h"
#include "platform/core/time.h"
#include "platform/render/text.h"
#include "platform/softbody/actor_spawner.h"

namespace sm {

void ObjectCount::Reflect(TypeBuilder<ObjectCount>& t) { t.Field<&ObjectCount::actorSpawner>("actorSpawner"); }

void ObjectCount::Start() {
  Time::SetTargetFrameRate(60);
  TweenExt::Every(this, INTERVAL, [this] { Refresh(); });
}

void ObjectCount::Refresh() {
  const ActorSpawner* spawner = actorSpawner.get();
  Text* text = gameObject()->GetComponent<Text>();
  if (spawner && text) text->SetText(std::to_string(spawner->spawnedCount()));
}

}  // namespace sm
