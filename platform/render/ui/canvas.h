#pragma once
/// Screen-space overlay canvases: the root of a UI tree, drawn over the scene in screen pixels.
///
/// A root canvas places its object at the screen's centre with a uniform scale of scaleFactor(), so that
/// everything under it has world units of screen pixels while its own units (the "canvas units" of sizes and
/// anchored positions) follow the reference resolution of its CanvasScaler. Canvases draw in ascending
/// sortingOrder (ties: the order they were enabled), each in hierarchy order (later siblings on top).
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace sm {

class Canvas final : public Component {
  SM_COMPONENT(Canvas, Component)
  static void Reflect(TypeBuilder<Canvas>& t);

  int sortingOrder = 0;

  /// Screen pixels per canvas unit (from the CanvasScaler on the same object, else 1).
  [[nodiscard]] float scaleFactor() const;
  /// The canvas size in canvas units (screen size / scale factor).
  [[nodiscard]] Vec2 size() const;
  /// True when no ancestor carries a Canvas (nested canvases are laid out by their root).
  [[nodiscard]] bool isRootCanvas() const;
  /// Places the canvas object for the current screen (the layout pass does this every frame).
  void PlaceOnScreen();

  void OnEnable() override;
  void OnDisable() override;
};

enum class CanvasScaleMode : uint8_t { ConstantPixelSize, ScaleWithScreenSize };
template <>
struct EnumNames<CanvasScaleMode> {
  static constexpr EnumItem items[] = {{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}};
  static constexpr bool flags = false;
};

/// How a canvas maps its units to screen pixels.
class CanvasScaler final : public Component {
  SM_COMPONENT(CanvasScaler, Component)
  static void Reflect(TypeBuilder<CanvasScaler>& t);

  CanvasScaleMode uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution{1080, 1920};
  float matchWidthOrHeight = 0.5f;  // 0: follow the width, 1: the height, between: a geometric blend
  float scaleFactor = 1;            // ConstantPixelSize: pixels per canvas unit

  /// Pixels per canvas unit for a screen of `screen` pixels (ScaleWithScreenSize: the width ratio and height
  /// ratio blended in log space by matchWidthOrHeight).
  [[nodiscard]] float ScaleFor(Vec2 screen) const;
};

}  // namespace sm
