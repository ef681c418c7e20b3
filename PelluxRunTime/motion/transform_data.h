#pragma once
/// A saved pose of one transform, kept by value (editor fields, undo points, "put it back" effects).
#include "platform/core/math.h"
#include "platform/core/type_registry.h"

namespace sm {

/// A snapshot of a transform: world pose and local pose. Filled by GameUtil::Copy, applied by GameUtil::RestoreLocal.
struct TransformData {
  Vec3 position{0};                // world position
  Quat rotation{1, 0, 0, 0};       // world rotation
  Vec3 localPosition{0};           // relative to the parent
  Quat localRotation{1, 0, 0, 0};  // relative to the parent
  Vec3 localScale{1};              // relative to the parent

  static void Reflect(RecordBuilder<TransformData>& b) {
    b.Field<&TransformData::position>("position");
    b.Field<&TransformData::rotation>("rotation");
    b.Field<&TransformData::localPosition>("localPosition");
    b.Field<&TransformData::localRotation>("localRotation");
    b.Field<&TransformData::localScale>("localScale");
  }
};

}  // namespace sm
