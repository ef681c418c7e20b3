#pragma once
/// Registers the component types of the HUD widgets (win card and stars, tween labels and their pool, distance
/// progress, progress bars, countdown, toast, pointer guide, goal progress and merge labels) with the type registry.
namespace sm {

/// Idempotent; call once at start-up before loading content.
void RegisterHudTypes();

}  // namespace sm
