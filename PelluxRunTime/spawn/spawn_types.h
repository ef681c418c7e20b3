#pragma once
/// Registers the spawning, line, path and ragdoll component types with the type registry, for content files.
/// Idempotent; calls the registrations of the modules it builds on.

namespace sm {

void RegisterSpawnTypes();

}  // namespace sm
