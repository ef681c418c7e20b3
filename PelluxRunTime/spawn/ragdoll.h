#pragma once
/// Ragdolls: a body of rigid parts (usually held together by joints) that stands frozen until something hits it.
///
/// RagdollBody owns the list of parts and freezes or frees all of them at once. Each part carries a
/// RagdollComponent beside its rigid body: a hit on any part frees the whole body and only the hit part takes the
/// impulse. A part also frees its body when a "Player" object begins to touch it (the physics contact pushes it;
/// no extra impulse). Nothing freezes a body by itself: the scene or a script calls Freeze.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace sm {

class RagdollComponent;
class Rigidbody;

/// Names of scene-object tags.
struct Tag {
  static constexpr const char* Player = "Player";  ///< the player's objects: infectable balls, ragdoll hitters
};

/// An empty marker: in an editor, clicking a child of the object that carries it selects the object.
class SelectionBase final : public Component {
  SM_COMPONENT(SelectionBase, Component)
};

class RagdollBody final : public Component {
  SM_COMPONENT(RagdollBody, Component)
  static void Reflect(TypeBuilder<RagdollBody>& t);

  std::vector<Ref<RagdollComponent>> components;  // the parts of the body

  /// Locks every part's rigid body completely (position and rotation on all axes).
  void Freeze() { SetFreeze(true); }
  /// Removes every lock of every part, editor-set ones included.
  void UnFreeze() { SetFreeze(false); }
  /// Freeze (true) or UnFreeze (false), part by part in list order; parts without a rigid body are skipped.
  void SetFreeze(bool state);

  /// Sets `body` of every listed part to this body.
  void Start() override;
};

class RagdollComponent final : public Component {
  SM_COMPONENT(RagdollComponent, Component)
  static void Reflect(TypeBuilder<RagdollComponent>& t);

  Ref<RagdollBody> body;  // the owning body; set by the body when it starts

  /// The rigid body on this part's object (looked up at each use), or nullptr.
  [[nodiscard]] Rigidbody* rigidbody() const;

  /// Frees the whole body, then gives this part the impulse `force` (N·s, world).
  void OnHit(Vec3 force);
  /// Frees the whole body only.
  void OnHit();
  /// Gives this part the impulse `force` (a mass-scaled velocity change, at once).
  void AddForce(Vec3 force);

  void OnContactBegin(const Contact& contact) override;
};

}  // namespace sm
