#pragma once
/// Registers every component type of the render module with the type registry (content files name them), and
/// starts the module's process-wide parts: the tween engine's colour bridge (tween_bridge.h).
namespace sm {

/// Idempotent; call once at start-up before loading content.
void RegisterRenderTypes();

}  // namespace sm
