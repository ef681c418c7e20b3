#pragma once
/// Registers every component type of the soft-ball play and the steering controllers with the type registry
/// (content files and editor-bound events name them).
namespace sm {

/// Idempotent; call once at start-up before loading content.
void RegisterPlayTypes();

}  // namespace sm
