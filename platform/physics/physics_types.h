#pragma once
/// Registers the physics component types (colliders, Rigidbody) with the type registry, for content files.
/// Idempotent; call once at start-up (the app driver does).

namespace sm {

void RegisterPhysicsTypes();

}  // namespace sm
