/*
 * Turns a safe area in screen pixels into the anchors of a UI rect, as shares of the screen size.
 * Apply hands the current area to ApplyFrom, which skips an area it has already applied and
 * remembers the one it writes.
 */
#include "game/flow/ui_safe_area.h"

#include "platform/core/object.h"
#include "platform/render/ui/rect_transform.h"

namespace sm {

void UISafeArea::Reflect(TypeBuilder<UISafeArea>& t) {
  t.Field<&UISafeArea::m_ignoreLeft>("m_ignoreLeft");
  t.Field<&UISafeArea::m_ignoreRight>("m_ignoreRight");
  t.Field<&UISafeArea::m_ignoreTop>("m_ignoreTop");
  t.Field<&UISafeArea::m_ignoreBottom>("m_ignoreBottom");
}

sm::RectTransform* UISafeArea::RectTransform() {
  if (!m_rectTransformCache) m_rectTransformCache = gameObject()->GetComponent<sm::RectTransform>();
  return m_rectTransformCache.get();
}

void UISafeArea::Apply(bool isForce) { ApplyFrom(Screen::safeArea(), isForce); }

void UISafeArea::ApplyFrom(PixelRect area, bool isForce) {
  sm::RectTransform* rt = RectTransform();
  if (!rt) return;
  // Only the area is compared, so a change to an m_ignore flag needs isForce to take effect.
  if (!isForce && area == m_currentArea) return;
  const float w = float(Screen::width());
  const float h = float(Screen::height());
  // On a screen 2000 pixels high, an area with y 100 and height 1800 gives the y anchors 0.05 and
  // 0.95.
  Vec2 anchorMin{m_ignoreLeft ? 0 : area.x / w, m_ignoreBottom ? 0 : area.y / h};
  Vec2 anchorMax{m_ignoreRight ? 1 : (area.x + area.width) / w, m_ignoreTop ? 1 : (area.y + area.height) / h};
  rt->SetAnchoredPosition(Vec2(0));
  rt->SetSizeDelta(Vec2(0));
  rt->SetAnchorMin(anchorMin);
  rt->SetAnchorMax(anchorMax);
  m_currentArea = area;
}

}  // namespace sm
