#pragma once
/// StarUI: one star slot of the win card. Hidden (its core at zero scale) until it pops in: one full spin about its
/// local z with a grow to full size, both 0.4 s, `showDelay` seconds after DelayShow.
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace sm::TarvelGUI {

class StarUI : public Component {
  SM_COMPONENT(StarUI, Component)
  static void Reflect(TypeBuilder<StarUI>& t);

  Ref<Transform> starCore;  // the star graphic that is scaled and spun
  float showDelay = 0.7f;   // seconds from DelayShow to the pop-in

  /// Zero local scale on the core.
  void Hide();
  /// The pop-in: a full spin about the local z (ease-in-out-cubic) and a scale tween to one, both 0.4 s.
  void Show();
  /// Hide() now, Show() after showDelay seconds (a delayed call bound to this star).
  void DelayShow();

  void Start() override;
};

}  // namespace sm::TarvelGUI
