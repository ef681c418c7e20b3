#pragma once
/// Registers every component type of the spawn module with the type registry (content files and editor-bound
/// calls find them by name). Idempotent; call once at start-up.
namespace sm {
void RegisterSpawnTypes();
}  // namespace sm
