#pragma once
/// Registers the physics component types (colliders, Rigidbody) with the type registry, for content files, and
/// those of the modules it depends on. Idempotent; the game's start-up reaches it through the modules above.

namespace sm {

void RegisterPhysicsTypes();

}  // namespace sm
