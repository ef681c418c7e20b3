#pragma once
/// Bridges from the tween engine to modules above it that it cannot include (materials and sprites live in the
/// render module). The render module installs them when it starts (RegisterRenderTypes, platform/render/
/// tween_bridge.h); without the render module colour follow tweens and material colour reads do nothing and colour
/// tweens write no sprite colour.
#include "platform/core/math.h"

namespace sm {

class Object;

struct TweenHooks {
  /// The main colour of the material of the renderer on `o` (its own material instance); false when it has none.
  bool (*getMaterialColor)(Object& o, Color& out) = nullptr;
  /// Sets that colour; false when `o` has no renderer.
  bool (*setMaterialColor)(Object& o, const Color& c) = nullptr;
  /// Writes a colour tween's value into the sprite renderer on `o`, if it has one.
  void (*setSpriteColor)(Object& o, const Color& c) = nullptr;
};

/// The process-wide hooks (main thread; set at start-up, read by every tween engine).
[[nodiscard]] inline TweenHooks& GetTweenHooks() {
  static TweenHooks hooks;
  return hooks;
}

}  // namespace sm
