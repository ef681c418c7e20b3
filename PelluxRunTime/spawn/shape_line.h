#pragma once
/// ShapeLine: keeps a vector-shape line stretched between two transforms, every frame.
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace sm {

class LineShape;

class ShapeLine final : public Component {
  SM_COMPONENT(ShapeLine, Component)
  static void Reflect(TypeBuilder<ShapeLine>& t);

  Ref<LineShape> line;       // the line drawn
  Ref<Transform> pointA;     // its start
  Ref<Transform> pointB;     // its end

  void Update() override;
};

}  // namespace sm
