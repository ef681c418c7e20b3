#pragma once
/// LinePathRider: rides its object along a LinePath's way points — it builds the line from the editor-set way points
/// when it starts, then runs the line's movement over `duration` seconds (again and again when `loop`), placing the
/// object at the line's current point and turning it along the line.
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace sm {

class LinePath;

class LinePathRider final : public Component {
  SM_COMPONENT(LinePathRider, Component)
  static void Reflect(TypeBuilder<LinePathRider>& t);

  Ref<LinePath> linePath;  // the line ridden
  float duration = 2;      // seconds from the first way point to the last (> 0)
  bool loop = true;        // start again from the first way point after the last

  void Start() override;
  void Update() override;

 private:
  void Ride();
};

}  // namespace sm
