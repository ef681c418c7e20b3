#pragma once
/// Registers the component types of the services module with the type registry (content files and editor-bound
/// calls find them by name). Idempotent; call once at start-up.
namespace sm {
void RegisterServicesTypes();
}  // namespace sm
