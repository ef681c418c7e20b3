#pragma once
/// MergeLabel: at each merge, a floating label with the new ball's number rises from the new ball (LabelPool's
/// fixed look). Sits anywhere in a level scene that has a LabelPool; does nothing without one.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace sm::TarvelGUI {

class MergeLabel : public Component {
  SM_COMPONENT(MergeLabel, Component)
  static void Reflect(TypeBuilder<MergeLabel>& t);

  Vec3 offset{0, 0.9f, 0};  // world offset from the new ball's centre to where the label settles

  void Awake() override;
};

}  // namespace sm::TarvelGUI
