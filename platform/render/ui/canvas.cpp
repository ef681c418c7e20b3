/*
 * Sizes a canvas to the screen and keeps it listed in the render scene while enabled. CanvasScaler
 * turns the screen size into a factor; size() divides the screen by it, and PlaceOnScreen applies
 * it as the root's scale, so the two cancel and the canvas covers the screen.
 */
#include "platform/render/ui/canvas.h"

#include <cmath>

#include "platform/core/world.h"
#include "platform/render/render_scene.h"

namespace sm {

void Canvas::Reflect(TypeBuilder<Canvas>& t) { t.Field<&Canvas::sortingOrder>("sortingOrder"); }

void Canvas::OnEnable() { RenderScene::Of(world()).Add(this); }
void Canvas::OnDisable() { RenderScene::Of(world()).Remove(this); }

float Canvas::scaleFactor() const {
  const CanvasScaler* s = gameObject()->GetComponent<CanvasScaler>();
  float f = s ? s->ScaleFor(RenderScene::Of(world()).screenSize()) : 1.0f;
  // The floor keeps the division in size() finite when a scaler yields zero or a negative factor.
  return f > 1e-6f ? f : 1e-6f;
}

Vec2 Canvas::size() const { return RenderScene::Of(world()).screenSize() / scaleFactor(); }

bool Canvas::isRootCanvas() const {
  for (Transform* p = transform()->parent(); p; p = p->parent())
    if (p->gameObject()->GetComponent<Canvas>()) return false;
  return true;
}

void Canvas::PlaceOnScreen() {
  if (!isRootCanvas()) return;
  Vec2 screen = RenderScene::Of(world()).screenSize();
  float s = scaleFactor();
  Transform* t = transform();
  Vec3 pos(screen * 0.5f, 0.0f);
  // Each write is skipped when the value already holds, so repeated calls leave a settled
  // transform alone.
  if (t->position() != pos) t->SetPosition(pos);
  if (t->rotation() != math::IDENTITY) t->SetRotation(math::IDENTITY);
  if (t->localScale() != Vec3(s)) t->SetLocalScale(Vec3(s));
}

void CanvasScaler::Reflect(TypeBuilder<CanvasScaler>& t) {
  t.Field<&CanvasScaler::uiScaleMode>("uiScaleMode");
  t.Field<&CanvasScaler::referenceResolution>("referenceResolution");
  t.Field<&CanvasScaler::matchWidthOrHeight>("matchWidthOrHeight");
  t.Field<&CanvasScaler::scaleFactor>("scaleFactor");
}

float CanvasScaler::ScaleFor(Vec2 screen) const {
  if (uiScaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
  float m = math::Clamp01(matchWidthOrHeight);
  // Blending logarithms treats doubling and halving as equal opposites: ratios 2 and 0.5 at a
  // match of 0.5 give 1, where a plain mean would give 1.25.
  float lw = std::log2(screen.x / referenceResolution.x), lh = std::log2(screen.y / referenceResolution.y);
  return std::exp2(math::LerpUnclamped(lw, lh, m));
}

}  // namespace sm
