/*
 * Links rigid parts to one body so that a hit on a single part releases them all. Start hands each
 * part its back reference; a later hit goes from the part to its body, whose SetFreeze walks the
 * list and unlocks every rigid body it finds.
 */
#include "PelluxRunTime/spawn/ragdoll.h"

#include "PelluxRunTime/motion/game_util.h"
#include "platform/core/object.h"
#include "platform/physics/contact.h"
#include "platform/physics/rigidbody.h"

namespace sm {

void RagdollBody::Reflect(TypeBuilder<RagdollBody>& t) {
  t.Field<&RagdollBody::components>("components");
  t.Method<&RagdollBody::Freeze>("Freeze");
  t.Method<&RagdollBody::UnFreeze>("UnFreeze");
}

void RagdollBody::Start() {
  for (const Ref<RagdollComponent>& part : components)
    if (RagdollComponent* p = part.get()) p->body = this;
}

void RagdollBody::SetFreeze(bool state) {
  for (const Ref<RagdollComponent>& part : components) {
    RagdollComponent* p = part.get();
    Rigidbody* rb = p ? p->rigidbody() : nullptr;
    if (!rb) continue;
    if (state) {
      GameUtil::Freeze(*rb);
    } else {
      GameUtil::UnFreeze(*rb);
    }
  }
}

void RagdollComponent::Reflect(TypeBuilder<RagdollComponent>& t) {
  t.Field<&RagdollComponent::body>("body");
  // The cast picks the overload without arguments, since the name alone is ambiguous.
  t.Method<static_cast<void (RagdollComponent::*)()>(&RagdollComponent::OnHit)>("OnHit");
}

Rigidbody* RagdollComponent::rigidbody() const { return gameObject()->GetComponent<Rigidbody>(); }

void RagdollComponent::OnHit(Vec3 force) {
  // Unfreeze first: an impulse on a fully locked body would not move it.
  OnHit();
  AddForce(force);
}

void RagdollComponent::OnHit() {
  // A part without a body skips the release, yet OnHit(force) still pushes it.
  if (RagdollBody* b = body.get()) b->SetFreeze(false);
}

void RagdollComponent::AddForce(Vec3 force) {
  if (Rigidbody* rb = rigidbody()) rb->AddForce(force, ForceMode::Impulse);
}

void RagdollComponent::OnContactBegin(const Contact& contact) {
  if (GameUtil::Is(contact, Tag::Player)) OnHit();
}

}  // namespace sm
