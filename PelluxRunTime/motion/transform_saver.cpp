/*
 * Keeps one snapshot holding both world and local pose, so `local` and `types` can change between
 * Save and Load; Awake takes the first one.
 */
#include "PelluxRunTime/motion/transform_saver.h"

#include "PelluxRunTime/motion/game_util.h"

namespace sm {

void TransformSaver::Reflect(TypeBuilder<TransformSaver>& t) {
  t.Field<&TransformSaver::types>("types");
  t.Field<&TransformSaver::local>("local");
  t.Method<&TransformSaver::Save>("Save");
  t.Method<&TransformSaver::Load>("Load");
}

void TransformSaver::Save() { transformData = GameUtil::Copy(*transform()); }

void TransformSaver::Load() {
  // Tests one flag: Position with Scale is 10, and 10 & 4 is 0, so rotation is left alone.
  auto has = [this](Type bit) { return (int(types) & int(bit)) != 0; };
  Transform* tf = transform();
  if (local) {
    if (has(Type::Position)) tf->SetLocalPosition(transformData.localPosition);
    if (has(Type::Rotation)) tf->SetLocalRotation(transformData.localRotation);
  } else {
    if (has(Type::Position)) tf->SetPosition(transformData.position);
    if (has(Type::Rotation)) tf->SetRotation(transformData.rotation);
  }
  if (has(Type::Scale)) tf->SetLocalScale(transformData.localScale);
}

}  // namespace sm
