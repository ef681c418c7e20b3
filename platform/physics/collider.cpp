/*
 * Keeps the colliders' fields in range and tells the world's physics about each change. Reflected
 * fields are filled without passing through the setters, so OnEnable validates them before the
 * collider is registered; from then on a nonzero id_ marks it as known, and setters report changes
 * through MarkShapeDirty. Attached body and world shape are not stored here but read from the
 * physics world's slot for this collider.
 */
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/physics_world_internal.h"

namespace sm {

// Gives nullptr when the world has no physics system; FindSystem is used so that a mere lookup
// need not have one.
static PhysicsWorldImpl* ImplOf(const Component& c) {
  PhysicsWorld* pw = c.world().FindSystem<PhysicsWorld>();
  return pw ? &pw->impl() : nullptr;
}

// NaN, infinities and negatives all become 0 with a warning naming the object, so one bad value in
// content does not stop the load.
static float NonNegative(float v, const char* what, const Component& c) {
  if (std::isfinite(v) && v >= 0) return v;
  LogWarning("physics", Str("'", c.gameObject()->name, "': ", what, " must be a finite number >= 0 (got ", v,
                            "); 0 used"));
  return 0;
}

void Collider::Reflect(TypeBuilder<Collider>& t) {
  t.Field<&Collider::isTrigger_>("isTrigger");
  t.Field<&Collider::center_>("center");
  t.Field<&Collider::friction_>("friction");
  t.Field<&Collider::bounciness_>("bounciness");
}

void Collider::MarkShapeDirty() {
  // Without an id the physics world has no record to update; the new field value is picked up when
  // the collider is first enabled.
  if (id_)
    if (PhysicsWorldImpl* m = ImplOf(*this)) m->ColliderChanged(*this);
}

void Collider::SetIsTrigger(bool on) {
  if (isTrigger_ == on) return;
  isTrigger_ = on;
  MarkShapeDirty();
}

void Collider::SetCenter(Vec3 c) {
  center_ = c;
  MarkShapeDirty();
}

void Collider::SetFriction(float f) {
  friction_ = NonNegative(f, "friction", *this);
  MarkShapeDirty();
}

void Collider::SetBounciness(float b) {
  // NonNegative runs first because std::clamp would pass NaN through. So 1.5 becomes 1, while NaN
  // and -0.5 become 0.
  bounciness_ = std::clamp(NonNegative(b, "bounciness", *this), 0.0f, 1.0f);
  MarkShapeDirty();
}

Rigidbody* Collider::attachedRigidbody() const {
  PhysicsWorldImpl* m = id_ ? ImplOf(*this) : nullptr;
  const ColliderSlot* s = m ? m->SlotOf(*this) : nullptr;
  // A negative body index means static. The slot outlives disabling, hence the separate test of
  // enabled.
  return s && s->enabled && s->body >= 0 ? m->bodies[size_t(s->body)].component : nullptr;
}

ColliderShape Collider::worldShape() const {
  PhysicsWorldImpl* m = id_ ? ImplOf(*this) : nullptr;
  const ColliderSlot* s = m ? m->SlotOf(*this) : nullptr;
  // Shapes are packed, so the slot's dense index is looked up at each call and the record is
  // returned by value; adding or removing other colliders can move it.
  return s && s->enabled ? m->shapes[size_t(s->dense)] : ColliderShape{};
}

// Writes the fields directly rather than through the setters, as OnEnable hands the collider to
// the physics world right afterwards. Overrides call this base version first, then check their own
// fields.
void Collider::ValidateFields() {
  friction_ = NonNegative(friction_, "friction", *this);
  bounciness_ = std::clamp(NonNegative(bounciness_, "bounciness", *this), 0.0f, 1.0f);
  if (!std::isfinite(center_.x) || !std::isfinite(center_.y) || !std::isfinite(center_.z)) {
    LogWarning("physics", Str("'", gameObject()->name, "': collider center is not finite; zero used"));
    center_ = Vec3(0.0f);
  }
}

void SphereCollider::ValidateFields() {
  Collider::ValidateFields();
  radius_ = NonNegative(radius_, "radius", *this);
}

void BoxCollider::ValidateFields() {
  Collider::ValidateFields();
  size_ = {NonNegative(size_.x, "size.x", *this), NonNegative(size_.y, "size.y", *this),
           NonNegative(size_.z, "size.z", *this)};
}

void CapsuleCollider::ValidateFields() {
  Collider::ValidateFields();
  radius_ = NonNegative(radius_, "radius", *this);
  height_ = NonNegative(height_, "height", *this);
  if (direction_ < 0 || direction_ > 2) {
    LogWarning("physics", Str("'", gameObject()->name, "': capsule direction must be 0, 1 or 2, got ", direction_,
                              "; 1 (y) used"));
    // Falls back to y because there is no earlier good value to keep, unlike in SetDirection.
    direction_ = 1;
  }
}

void Collider::OnEnable() {
  // Must come before AddCollider, which should see only corrected values.
  ValidateFields();
  world().GetSystem<PhysicsWorld>().impl().AddCollider(*this);
}

void Collider::OnDisable() {
  // Disabling removes the collider from the simulation, but its id stays until ReleaseCollider at
  // destruction.
  if (PhysicsWorldImpl* m = ImplOf(*this)) m->RemoveCollider(*this);
}

void Collider::OnDestroy() {
  if (PhysicsWorldImpl* m = ImplOf(*this)) m->ReleaseCollider(*this);
}

// Needs only the shape type, not a world, so it can run before the collider is ever enabled.
void Collider::Preallocate() { PhysicsWorldImpl::ReserveCollider(shapeType()); }

void Collider::OnParentChanged() {
  if (!id_) return;
  // A new parent can change which Rigidbody is the nearest one above, so the attachment is queued
  // to be worked out again.
  if (PhysicsWorldImpl* m = ImplOf(*this)) m->QueueAttach(*this);
}

Collider::~Collider() {
  // Normally released in OnDestroy; this covers components freed without their hooks.
  if (id_ && gameObject())
    if (PhysicsWorldImpl* m = ImplOf(*this)) m->ReleaseCollider(*this);
}

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& t) { t.Field<&SphereCollider::radius_>("radius"); }

void SphereCollider::SetRadius(float r) {
  radius_ = NonNegative(r, "radius", *this);
  MarkShapeDirty();
}

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& t) { t.Field<&BoxCollider::size_>("size"); }

void BoxCollider::SetSize(Vec3 s) {
  // Each edge is checked by itself: (2, -1, 3) becomes (2, 0, 3) with one warning for size.y.
  size_ = {NonNegative(s.x, "size.x", *this), NonNegative(s.y, "size.y", *this), NonNegative(s.z, "size.z", *this)};
  MarkShapeDirty();
}

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& t) {
  t.Field<&CapsuleCollider::radius_>("radius");
  t.Field<&CapsuleCollider::height_>("height");
  t.Field<&CapsuleCollider::direction_>("direction");
}

void CapsuleCollider::SetRadius(float r) {
  radius_ = NonNegative(r, "radius", *this);
  MarkShapeDirty();
}

void CapsuleCollider::SetHeight(float h) {
  height_ = NonNegative(h, "height", *this);
  MarkShapeDirty();
}

void CapsuleCollider::SetDirection(int axis) {
  if (axis < 0 || axis > 2) {
    LogWarning("physics", Str("'", gameObject()->name, "': capsule direction must be 0 (x), 1 (y) or 2 (z), got ",
                              axis, "; kept ", direction_));
    // Returns before MarkShapeDirty, since the shape has not changed.
    return;
  }
  direction_ = axis;
  MarkShapeDirty();
}

}  // namespace sm
