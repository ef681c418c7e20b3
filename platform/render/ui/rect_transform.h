#pragma once
/// UI rects: where a UI element sits inside its parent's rect (anchors, pivot, anchored position, size
/// delta).
///
/// The object's Transform stays the one source of pose for drawing; the UI rect drives its local x and y.
/// Anchors are fractions of the parent rect; the anchor reference point is the point between anchorMin and
/// anchorMax at the pivot's fractions, and localPosition.xy = reference + anchoredPosition. The rect's size
/// is parentSize * (anchorMax - anchorMin) + sizeDelta. The parent rect is the parent's UI rect, or the
/// canvas when the parent is a root canvas (size = screen / scale factor, pivot at the centre). Code may also
/// move the Transform directly (labels set their world position in screen pixels): the next read or layout
/// adopts that position as the new anchored position, so both ways of moving agree.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace sm {

/// A rectangle in a UI element's own space: x, y of the lower-left corner relative to the pivot.
struct UiRect {
  float x = 0, y = 0, width = 0, height = 0;
  [[nodiscard]] Vec2 min() const { return {x, y}; }
  [[nodiscard]] Vec2 max() const { return {x + width, y + height}; }
  [[nodiscard]] Vec2 size() const { return {width, height}; }
  [[nodiscard]] Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  [[nodiscard]] bool Contains(Vec2 p) const {
    return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
  }
  friend bool operator==(const UiRect&, const UiRect&) = default;
};

class RectTransform final : public Component {
  SM_COMPONENT(RectTransform, Component)
  static void Reflect(TypeBuilder<RectTransform>& t);

  [[nodiscard]] Vec2 anchorMin() const { return anchorMin_; }
  [[nodiscard]] Vec2 anchorMax() const { return anchorMax_; }
  [[nodiscard]] Vec2 pivot() const { return pivot_; }
  [[nodiscard]] Vec2 sizeDelta() const { return sizeDelta_; }
  /// The anchored position (adopts a direct move of the Transform first).
  [[nodiscard]] Vec2 anchoredPosition();
  void SetAnchorMin(Vec2 v);
  void SetAnchorMax(Vec2 v);
  void SetPivot(Vec2 v);
  void SetSizeDelta(Vec2 v);
  void SetAnchoredPosition(Vec2 v);
  /// Sets the size along both axes keeping the anchors (sizeDelta becomes what gives that size).
  void SetSize(Vec2 size);

  /// The rect in the element's own space for the current parent and screen.
  [[nodiscard]] UiRect rect() const;
  /// The rect for a parent rect of `parentSize`.
  [[nodiscard]] UiRect RectFor(Vec2 parentSize) const;
  /// Corners in world space (screen pixels under an overlay canvas): bottom-left, top-left, top-right,
  /// bottom-right.
  void GetWorldCorners(Vec3 out[4]) const;
  /// True when the screen point (pixels) lies inside the rect (on the element's plane).
  [[nodiscard]] bool ContainsScreenPoint(Vec2 screen) const;

  /// Size and lower-left corner (relative to the parent's pivot) of the parent rect.
  void ParentRect(Vec2& size, Vec2& min) const;
  /// Places the Transform for a parent rect of `parentSize` whose lower-left corner is `parentMin` (layout
  /// pass).
  void Apply(Vec2 parentSize, Vec2 parentMin);

  void Awake() override;

 private:
  void Adopt();     // takes a direct Transform move into anchoredPosition
  void ApplyNow();  // Apply with the parent rect computed on the spot
  [[nodiscard]] Vec2 Reference(Vec2 parentSize, Vec2 parentMin) const {
    return parentMin + parentSize * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
  }

  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 anchoredPosition_{0, 0};
  Vec2 sizeDelta_{100, 100};

  bool applied_ = false;         // the Transform has been placed from these fields at least once
  uint32_t appliedVersion_ = 0;  // the Transform's version right after that placement
  Vec2 appliedRef_{0};           // the reference point used then
  const void* appliedParent_ = nullptr;
};

}  // namespace sm
