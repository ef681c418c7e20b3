#pragma once
/// The browser's input, as the web driver hands it to the input model: DOM key codes to key codes, and page
/// positions (CSS pixels, origin top-left of the canvas) to drawable pixels with the origin bottom-left.
///
/// Plain functions without the browser, so that the mapping is checked by the native tests too.
#include <string_view>

#include "platform/core/math.h"
#include "platform/input/input.h"
#include "platform/input/key_code.h"

namespace sm {

/// Where the canvas is and how its CSS pixels map to drawable pixels, read once a frame.
struct CanvasLayout {
  float cssWidth = 1, cssHeight = 1;  // the canvas's size on the page (CSS pixels, > 0)
  int pixelWidth = 1, pixelHeight = 1;  // its drawable size (device pixels)
  /// The safe area inside the canvas (CSS pixels from its top-left corner): the part no notch, rounded corner or
  /// system bar covers.
  float safeLeft = 0, safeTop = 0, safeRight = 0, safeBottom = 0;  // insets from each edge (CSS pixels, >= 0)
};

/// The key of a DOM KeyboardEvent.code ("KeyA", "Digit3", "Space", "ArrowLeft", "ShiftRight", ...): KeyCode::None
/// for keys the game does not use. Layout-independent: a key is named by where it is, not by what it types.
[[nodiscard]] KeyCode WebKeyCode(std::string_view domCode);

/// The drawable size for a canvas of `cssWidth` x `cssHeight` CSS pixels at `devicePixelRatio`, the longer side
/// kept at or under `maxSide` pixels (scaled down evenly beyond it); at least 1 x 1.
void WebDrawableSize(float cssWidth, float cssHeight, float devicePixelRatio, int maxSide, int& width, int& height);

/// A position on the canvas (CSS pixels from its top-left corner) in drawable pixels from the bottom-left.
[[nodiscard]] Vec2 WebToPixels(const CanvasLayout& layout, float cssX, float cssY);

/// The layout's safe area as the input model wants it (drawable pixels, origin bottom-left); the whole drawable
/// when the insets leave nothing.
[[nodiscard]] PixelRect WebSafeArea(const CanvasLayout& layout);

}  // namespace sm
