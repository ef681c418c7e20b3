/*
 * Keeps each pose relative to its parent and works out world values by recursing up `parent_` on
 * every read. World-space setters turn their input into the parent's space and end in the local
 * setters, which store it and raise the version count. The parent link and the parent's
 * `children_` list mirror each other, and re-parenting and reordering rely on finding the child in
 * that list.
 */
#include "platform/core/transform.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace sm {

void Transform::Reflect(TypeBuilder<Transform>& t) {
  t.Field<&Transform::localPosition_>("localPosition");
  t.Field<&Transform::localRotation_>("localRotation");
  t.Field<&Transform::localScale_>("localScale");
}

void Transform::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  // Only this transform's count moves; its children shift in the world without their own version
  // changing.
  Touch();
}
void Transform::SetLocalRotation(Quat q) {
  float len = std::sqrt(glm::dot(q, q));
  // A zero or NaN length fails the test and gives identity instead of a division by it; (2, 0, 0,
  // 0) is stored as (1, 0, 0, 0).
  localRotation_ = len > 1e-12f ? q / len : math::IDENTITY;
  Touch();
}
void Transform::SetLocalScale(Vec3 s) {
  localScale_ = s;
  Touch();
}

Mat4 Transform::localToWorldMatrix() const {
  Mat4 local = math::TRS(localPosition_, localRotation_, localScale_);
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vec3 Transform::position() const {
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

Vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

Vec3 Transform::TransformPoint(Vec3 local) const {
  Vec3 p = localRotation_ * (localScale_ * local) + localPosition_;
  return parent_ ? parent_->TransformPoint(p) : p;
}

Vec3 Transform::TransformVector(Vec3 local) const {
  Vec3 v = localRotation_ * (localScale_ * local);
  return parent_ ? parent_->TransformVector(v) : v;
}

// An axis with zero scale has no inverse, so it yields 0 instead of infinity or NaN.
static Vec3 SafeDivide(Vec3 a, Vec3 b) {
  return {b.x != 0 ? a.x / b.x : 0, b.y != 0 ? a.y / b.y : 0, b.z != 0 ? a.z / b.z : 0};
}

// Undoes the outermost parent first, then this level in the reverse order of TransformPoint:
// translation, rotation, scale. Unrotated at x = 5 with scale 2, world x = 7 gives (7 - 5) / 2 =
// 1.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  return SafeDivide(glm::inverse(localRotation_) * (p - localPosition_), localScale_);
}

void Transform::SetPosition(Vec3 p) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(Quat q) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
  SetPosition(p);
  SetRotation(q);
}

void Transform::Translate(Vec3 delta, bool self) {
  SetPosition(position() + (self ? rotation() * delta : delta));
}

void Transform::Rotate(Vec3 eulerDegrees, bool self) {
  Quat q = math::Euler(eulerDegrees);
  if (self)
    SetLocalRotation(localRotation_ * q);
  else
    SetRotation(q * rotation());
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
  Quat q = math::AngleAxis(degrees, axis);
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

void Transform::LookAt(Vec3 worldPoint, Vec3 up) {
  Vec3 d = worldPoint - position();
  if (math::SqrMagnitude(d) < 1e-12f) return;
  SetRotation(math::LookRotation(d, up));
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

Transform* Transform::GetChild(int i) const {
  return i >= 0 && i < int(children_.size()) ? children_[size_t(i)] : nullptr;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& s = parent_->children_;
  return int(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int i) {
  if (!parent_) return;
  auto& s = parent_->children_;
  s.erase(std::find(s.begin(), s.end(), this));
  // Clamped after the erase, so the size counts only the other siblings and the largest index
  // means last: in A, B, C, moving A to 2 gives B, C, A.
  i = std::clamp(i, 0, int(s.size()));
  s.insert(s.begin() + i, this);
}

// Takes the first child with a matching name at each level and does not backtrack: with two
// children `a`, only the second holding `b`, "a/b" finds nothing. An empty path returns this
// transform itself.
Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty() && t) {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : t->children_)
      if (c->gameObject()->name == head) {
        next = c;
        break;
      }
    t = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // IsChildOf also counts the transform itself, so this refuses self-parenting too; a cycle would
  // keep root() and the world reads from ever ending.
  if (parent && parent->IsChildOf(this)) {
    LogError("core", Str("SetParent: '", gameObject()->name, "' cannot be put under its own descendant"));
    return;
  }
  // Read before relinking, because these getters follow `parent_`.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  Object* o = gameObject();
  if (parent_) {
    auto& s = parent_->children_;
    s.erase(std::find(s.begin(), s.end(), this));
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(wp) : wp;
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * wr) : wr;
    localScale_ = parent_ ? SafeDivide(ws, parent_->lossyScale()) : ws;
  }
  Touch();
  o->UpdateActiveInHierarchy(parent_ ? parent_->gameObject()->activeInHierarchy() : true);
  NotifyParentChanged();
}

void Transform::NotifyParentChanged() {
  Object* o = gameObject();
  if (o->isLive()) {
    // Indexed with the size read on each pass, so a callback that adds components does not break
    // an iterator.
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (!c->isDestroying()) c->OnParentChanged();
    }
  }
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->NotifyParentChanged();
}

}  // namespace sm
