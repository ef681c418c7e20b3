#pragma once
/// Fits a HUD rect to the screen's safe area (the part not covered by notches and rounded corners), by anchors
/// alone: anchored position and size offset become zero, so the rect covers exactly the safe area. An edge can be
/// kept at the screen's edge instead. Applied when enabled; re-applied only when the area changed or when forced.
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/input/input.h"

namespace sm {

class RectTransform;

class UISafeArea final : public Component {
  SM_COMPONENT(UISafeArea, Component)
  static void Reflect(TypeBuilder<UISafeArea>& t);

  bool m_ignoreLeft = false;    // keep that edge at the screen's edge
  bool m_ignoreRight = false;
  bool m_ignoreTop = false;
  bool m_ignoreBottom = false;
  Ref<sm::RectTransform> m_rectTransformCache;  // this object's UI rect, looked up on first use
  PixelRect m_currentArea;                      // screen pixels; the last area applied (zero at first)

  /// This object's UI rect (cached), or nullptr when it has none.
  [[nodiscard]] sm::RectTransform* RectTransform();
  /// Applies the screen's current safe area.
  void Apply(bool isForce);
  /// Applies `area` (screen pixels); without `isForce` an area equal to the last one changes nothing.
  void ApplyFrom(PixelRect area, bool isForce);

  void OnEnable() override { Apply(false); }
};

}  // namespace sm
