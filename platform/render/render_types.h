#pragma once
/// Registers every component type of the render module with the type registry (content files name them).
namespace sm {

/// Idempotent; call once at start-up before loading content.
void RegisterRenderTypes();

}  // namespace sm
