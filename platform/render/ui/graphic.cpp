/*
 * Keeps graphics registered with the render scene while they are enabled, answers hit tests
 * through the RectTransform on the same object, and names the reflected fields of Graphic and
 * Image.
 */
#include "platform/render/ui/graphic.h"

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/render_scene.h"
#include "platform/render/ui/rect_transform.h"

namespace sm {

void Graphic::Reflect(TypeBuilder<Graphic>& t) {
  t.Field<&Graphic::color>("color");
  t.Field<&Graphic::raycastTarget>("raycastTarget");
}

RectTransform* Graphic::rectTransform() const { return gameObject()->GetComponent<RectTransform>(); }

bool Graphic::ContainsScreenPoint(Vec2 screen) const {
  if (const RectTransform* r = rectTransform()) return r->ContainsScreenPoint(screen);
  // Without a RectTransform there is no area to test, so the graphic is never hit.
  return false;
}

void Graphic::OnEnable() { RenderScene::Of(world()).Add(this); }
void Graphic::OnDisable() {
  RenderScene::Of(world()).Remove(this);
  // The layout pass sets this plain pointer, so it is dropped here to keep canvas() from returning
  // an outdated canvas while disabled.
  canvas_ = nullptr;
}

void Image::Reflect(TypeBuilder<Image>& t) {
  t.Field<&Image::sprite>("sprite");
  t.Field<&Image::cornerRadius>("cornerRadius");
  t.Field<&Image::fillAmount>("fillAmount");
  t.Field<&Image::fillMethod>("fillMethod");
  t.Field<&Image::fillOrigin>("fillOrigin");
  t.Field<&Image::fillClockwise>("fillClockwise");
  t.Field<&Image::outlineWidth>("outlineWidth");
  t.Field<&Image::outlineColor>("outlineColor");
  t.Field<&Image::shadowColor>("shadowColor");
  t.Field<&Image::shadowOffset>("shadowOffset");
  t.Field<&Image::shadowBlur>("shadowBlur");
  t.Field<&Image::gradientBottom>("gradientBottom");
}

}  // namespace sm
