#pragma once
/// The render module's side of the tween engine's colour bridge (platform/tween/tween_hooks.h): material colours
/// for colour follow tweens and material colour reads, sprite colours for colour tweens on a sprite's object.
namespace sm {

/// Installs the bridge into the process-wide tween hooks. Idempotent; RegisterRenderTypes() calls it, so every
/// start-up that registers the render module has it.
void InstallRenderTweenHooks();

}  // namespace sm
