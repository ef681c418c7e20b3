#pragma once
/// Registers the component types of the soft-body scene module (solver, actor, spawner, skin) with the type
/// registry, for content files, and those of the modules it depends on. (The solver itself has no component types.)
namespace sm {

/// Idempotent; the game's start-up reaches it through the modules above.
void RegisterSoftbodyTypes();

}  // namespace sm
