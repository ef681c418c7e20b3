/*
 * Remembers the first effect to awake as the template for CloneAndPlay, and plays each effect at
 * its Start.
 */
#include "PelluxRunTime/effects/scene_effect_behavior.h"

#include "platform/core/world.h"

namespace sm {

void SceneEffectBehavior::Reflect(TypeBuilder<SceneEffectBehavior>& t) {
  t.Field<&SceneEffectBehavior::destroyOnComplete>("destroyOnComplete");
  t.Field<&SceneEffectBehavior::preview>("preview");
  t.Method<&SceneEffectBehavior::Play>("Play");
  t.Method<&SceneEffectBehavior::Hide>("Hide");
}

void SceneEffectBehavior::Awake() {
  if (!firstClone) firstClone = this;
}

void SceneEffectBehavior::Start() { Play(); }

void SceneEffectBehavior::OnDestroy() {
  // Only the template empties the slot, so destroying a clone leaves the template in place.
  if (firstClone.get() == this) firstClone.reset();
}

void SceneEffectBehavior::CloneAndPlay(Vec3 playPos) {
  SceneEffectBehavior* source = firstClone.get();
  if (!source || source->isDestroying()) return;
  SceneEffectBehavior* clone = source->world().Spawn(*source, playPos, source->transform()->rotation());
  if (!clone) return;
  clone->Play();
  // Set on the clone alone, so the template keeps its own setting.
  clone->destroyOnComplete = true;
}

}  // namespace sm
