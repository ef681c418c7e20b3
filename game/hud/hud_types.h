#pragma once
/// Registers the component types of the HUD widgets (the win card and its stars) with the type registry.
namespace sm {

/// Idempotent; call once at start-up before loading content.
void RegisterHudTypes();

}  // namespace sm
