#pragma once
/// Registers every component type of the game-flow module with the type registry (content files and editor-bound
/// events name them).
namespace sm {

/// Idempotent; call once at start-up before loading content.
void RegisterFlowTypes();

}  // namespace sm
