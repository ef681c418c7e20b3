#pragma once
/// Registers every component type of the motion module with the type registry (content files and editor-bound
/// calls find them by name). Idempotent; call once at start-up.
namespace sm {
void RegisterMotionTypes();
}  // namespace sm
