#pragma once
/// LerpPoint: keeps its object springing toward a point between two transforms — `lerpValue` of the way across
/// from `startPos` to `endPos`, and `lerpValue2` of the way down from the higher end's height to the lower one's.
/// Without both ends it stays where it is.
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/transform.h"

namespace sm {

class LerpPoint : public Component {
  SM_COMPONENT(LerpPoint, Component)
  static void Reflect(TypeBuilder<LerpPoint>& t);

  Ref<Transform> startPos, endPos;  // the two ends
  float lerpValue = 0.5f;           // horizontal place from startPos to endPos, clamped to 0..1
  float lerpValue2 = 0.6f;          // height from the higher to the lower end, clamped to 0..1
  bool updating = true;             // moves only while set
  Vec3 midPos{0};                   // the point, recomputed each frame
  Vec3 velocitySpring{0};           // the spring's carried velocity (world units per frame)

  /// The larger / smaller of the two ends' world heights (0 without both ends).
  [[nodiscard]] float maxY() const;
  [[nodiscard]] float minY() const;

  void Update() override;
};

}  // namespace sm
