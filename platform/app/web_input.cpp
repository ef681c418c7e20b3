/*
 * Pure arithmetic and table lookups behind the browser's input: key names to key codes, canvas
 * size to drawable size, and page positions and insets to bottom-left pixels. Nothing is stored
 * between calls.
 */
#include "platform/app/web_input.h"

#include <algorithm>
#include <cmath>

namespace sm {

KeyCode WebKeyCode(std::string_view c) {
  // "KeyC" is A plus 2; this needs the letters, and the digits below, to be consecutive in
  // KeyCode.
  if (c.size() == 4 && c.substr(0, 3) == "Key" && c[3] >= 'A' && c[3] <= 'Z')
    return KeyCode(int(KeyCode::A) + (c[3] - 'A'));
  if (c.size() == 6 && c.substr(0, 5) == "Digit" && c[5] >= '0' && c[5] <= '9')
    return KeyCode(int(KeyCode::Alpha0) + (c[5] - '0'));
  struct Named {
    std::string_view code;
    KeyCode key;
  };
  static constexpr Named NAMED[] = {
      {"Space", KeyCode::Space},         {"Enter", KeyCode::Return},          {"NumpadEnter", KeyCode::Return},
      {"Escape", KeyCode::Escape},       {"Backspace", KeyCode::Backspace},   {"Tab", KeyCode::Tab},
      {"Delete", KeyCode::Delete},       {"ArrowUp", KeyCode::UpArrow},       {"ArrowDown", KeyCode::DownArrow},
      {"ArrowLeft", KeyCode::LeftArrow}, {"ArrowRight", KeyCode::RightArrow}, {"ShiftLeft", KeyCode::LeftShift},
      {"ShiftRight", KeyCode::RightShift},
  };
  for (const Named& n : NAMED)
    if (n.code == c) return n.key;
  return KeyCode::None;
}

void WebDrawableSize(float cssWidth, float cssHeight, float ratio, int maxSide, int& width, int& height) {
  // Written as a negation so that NaN, as well as zero and negatives, falls back to 1.
  if (!(ratio > 0) || !std::isfinite(ratio)) ratio = 1;
  float w = std::isfinite(cssWidth) ? std::max(cssWidth, 0.0f) * ratio : 0;
  float h = std::isfinite(cssHeight) ? std::max(cssHeight, 0.0f) * ratio : 0;
  float longer = std::max(w, h);
  // 1000 x 500 at ratio 3 asks for 3000 x 1500; with a limit of 2560 both sides shrink by the same
  // factor, to 2560 x 1280.
  if (maxSide > 0 && longer > float(maxSide)) {
    w *= float(maxSide) / longer;
    h *= float(maxSide) / longer;
  }
  width = std::max(1, int(std::lround(w)));
  height = std::max(1, int(std::lround(h)));
}

Vec2 WebToPixels(const CanvasLayout& l, float x, float y) {
  float sx = l.cssWidth > 0 ? float(l.pixelWidth) / l.cssWidth : 1;
  float sy = l.cssHeight > 0 ? float(l.pixelHeight) / l.cssHeight : 1;
  return {x * sx, float(l.pixelHeight) - y * sy};
}

PixelRect WebSafeArea(const CanvasLayout& l) {
  PixelRect whole{0, 0, float(l.pixelWidth), float(l.pixelHeight)};
  float sx = l.cssWidth > 0 ? float(l.pixelWidth) / l.cssWidth : 1;
  float sy = l.cssHeight > 0 ? float(l.pixelHeight) / l.cssHeight : 1;
  // Negative or non-finite insets count as none.
  auto inset = [](float v) { return std::isfinite(v) ? std::max(v, 0.0f) : 0.0f; };
  float left = inset(l.safeLeft) * sx, right = inset(l.safeRight) * sx;
  float top = inset(l.safeTop) * sy, bottom = inset(l.safeBottom) * sy;
  // The origin is the bottom-left corner, so y starts at the bottom inset: a height of 1000 with
  // top 60 and bottom 40 gives y 40, height 900.
  PixelRect r{left, bottom, float(l.pixelWidth) - left - right, float(l.pixelHeight) - top - bottom};
  if (!(r.width > 0) || !(r.height > 0)) return whole;
  return r;
}

}  // namespace sm
