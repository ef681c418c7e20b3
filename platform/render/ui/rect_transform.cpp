#include "platform/render/ui/rect_transform.h"

#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/render/ui/canvas.h"

namespace sm {

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
  t.Field<&RectTransform::anchorMin_>("anchorMin");
  t.Field<&RectTransform::anchorMax_>("anchorMax");
  t.Field<&RectTransform::pivot_>("pivot");
  t.Field<&RectTransform::anchoredPosition_>("anchoredPosition");
  t.Field<&RectTransform::sizeDelta_>("sizeDelta");
}

void RectTransform::ParentRect(Vec2& size, Vec2& min) const {
  size = Vec2(0);
  min = Vec2(0);
  Transform* p = transform()->parent();
  if (!p) return;
  Object* po = p->gameObject();
  if (const Canvas* c = po->GetComponent<Canvas>(); c && c->isRootCanvas()) {
    size = c->size();
    min = -0.5f * size;
    return;
  }
  if (const RectTransform* r = po->GetComponent<RectTransform>()) {
    UiRect pr = r->rect();
    size = pr.size();
    min = pr.min();
  }
}

UiRect RectTransform::rect() const {
  Vec2 ps, pm;
  ParentRect(ps, pm);
  return RectFor(ps);
}

UiRect RectTransform::RectFor(Vec2 ps) const {
  Vec2 size = ps * (anchorMax_ - anchorMin_) + sizeDelta_;
  Vec2 min = -pivot_ * size;
  return {min.x, min.y, size.x, size.y};
}

void RectTransform::Awake() {
  // From here on a direct move of the Transform counts as a new anchored position; until then (content and
  // cloning set the fields) the fields are the truth and the first layout places the Transform from them.
  Vec2 ps, pm;
  ParentRect(ps, pm);
  applied_ = true;
  appliedVersion_ = transform()->version();
  appliedRef_ = Reference(ps, pm);
  appliedParent_ = transform()->parent();
}

void RectTransform::Adopt() {
  Transform* t = transform();
  if (!applied_ || t->version() == appliedVersion_) return;
  Vec2 ref = appliedRef_;
  if (appliedParent_ != t->parent()) {
    // Re-parented since the last placement: the reference point belongs to the new parent.
    Vec2 ps, pm;
    ParentRect(ps, pm);
    ref = Reference(ps, pm);
    appliedRef_ = ref;
    appliedParent_ = t->parent();
  }
  anchoredPosition_ = Vec2(t->localPosition()) - ref;
  appliedVersion_ = t->version();
}

void RectTransform::Apply(Vec2 parentSize, Vec2 parentMin) {
  Adopt();
  Transform* t = transform();
  Vec2 ref = Reference(parentSize, parentMin);
  Vec3 lp = t->localPosition();
  Vec2 want = ref + anchoredPosition_;
  if (lp.x != want.x || lp.y != want.y) t->SetLocalPosition({want.x, want.y, lp.z});
  applied_ = true;
  appliedVersion_ = t->version();
  appliedRef_ = ref;
  appliedParent_ = t->parent();
}

void RectTransform::ApplyNow() {
  Vec2 ps, pm;
  ParentRect(ps, pm);
  Apply(ps, pm);
}

Vec2 RectTransform::anchoredPosition() {
  Adopt();
  return anchoredPosition_;
}

void RectTransform::SetAnchorMin(Vec2 v) {
  Adopt();
  anchorMin_ = v;
  ApplyNow();
}

void RectTransform::SetAnchorMax(Vec2 v) {
  Adopt();
  anchorMax_ = v;
  ApplyNow();
}

void RectTransform::SetPivot(Vec2 v) {
  Adopt();
  pivot_ = v;
  ApplyNow();
}

void RectTransform::SetSizeDelta(Vec2 v) {
  Adopt();
  sizeDelta_ = v;
  ApplyNow();
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
  Adopt();
  anchoredPosition_ = v;
  ApplyNow();
}

void RectTransform::SetSize(Vec2 size) {
  Vec2 ps, pm;
  ParentRect(ps, pm);
  SetSizeDelta(size - ps * (anchorMax_ - anchorMin_));
}

void RectTransform::GetWorldCorners(Vec3 out[4]) const {
  UiRect r = rect();
  const Transform* t = transform();
  out[0] = t->TransformPoint({r.x, r.y, 0});
  out[1] = t->TransformPoint({r.x, r.y + r.height, 0});
  out[2] = t->TransformPoint({r.x + r.width, r.y + r.height, 0});
  out[3] = t->TransformPoint({r.x + r.width, r.y, 0});
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
  // Under an overlay canvas world units are screen pixels: the point is taken on the world plane z = 0 and
  // brought into the element's space (which undoes rotation and scale).
  Vec3 local = transform()->InverseTransformPoint({screen.x, screen.y, transform()->position().z});
  return rect().Contains({local.x, local.y});
}

}  // namespace sm
