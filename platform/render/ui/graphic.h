#pragma once
/// Graphics: drawable UI elements with a colour (images, texts, the joystick), and Image itself.
///
/// A graphic under a canvas is a UI element, drawn in its RectTransform's rect (a zero-size rect at the
/// object's position when it has none). A Text outside any canvas is drawn as a world text; other graphics
/// outside a canvas are not drawn.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace sm {

class Canvas;
class RectTransform;

enum class GraphicKind : uint8_t { Image, Text, Joystick, ShapeImage };

class Graphic : public Component {
  SM_COMPONENT(Graphic, Component)
  static void Reflect(TypeBuilder<Graphic>& t);

  Color color = Color::White();
  bool raycastTarget = true;  // found by the event system under the pointer

  [[nodiscard]] float alpha() const { return color.a; }
  void SetAlpha(float a) { color.a = a; }
  /// A multiplier set by a Button for its pressed look (not saved, not cloned).
  [[nodiscard]] Color tint() const { return tint_; }
  void SetTint(const Color& c) { tint_ = c; }

  /// The UI rect on the same object, or nullptr.
  [[nodiscard]] RectTransform* rectTransform() const;
  /// The canvas the last layout pass found it under, or nullptr (world text or not drawn).
  [[nodiscard]] Canvas* canvas() const { return canvas_; }
  /// Set by the layout pass only.
  void SetLayoutCanvas(Canvas* c) { canvas_ = c; }
  [[nodiscard]] GraphicKind kind() const { return kind_; }
  /// True when the screen point (pixels) is inside the element's rect.
  [[nodiscard]] bool ContainsScreenPoint(Vec2 screen) const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  explicit Graphic(GraphicKind k) : kind_(k) {}

 private:
  GraphicKind kind_;
  Color tint_ = Color::White();
  Canvas* canvas_ = nullptr;
};

/// The picture an image draws: a plain rectangle, a rounded rectangle or a circle (ellipse in a non-square
/// rect).
enum class ImageSprite : uint8_t { Rect, RoundedRect, Circle };
template <>
struct EnumNames<ImageSprite> {
  static constexpr EnumItem items[] = {{"Rect", 0}, {"RoundedRect", 1}, {"Circle", 2}};
  static constexpr bool flags = false;
};

enum class FillMethod : uint8_t { Horizontal, Vertical, Radial360 };
template <>
struct EnumNames<FillMethod> {
  static constexpr EnumItem items[] = {{"Horizontal", 0}, {"Vertical", 1}, {"Radial360", 2}};
  static constexpr bool flags = false;
};

class Image final : public Graphic {
  SM_COMPONENT(Image, Graphic)
  static void Reflect(TypeBuilder<Image>& t);
  Image() : Graphic(GraphicKind::Image) {}

  ImageSprite sprite = ImageSprite::Rect;
  float cornerRadius = 24;  // canvas units (RoundedRect), at most half the smaller side
  float fillAmount = 1;     // 0..1 of the shape shown
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;  // Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; Radial: 0 top, 1 right,
                       // 2 bottom, 3 left
  bool fillClockwise = true;  // Radial360
  float outlineWidth = 0;     // canvas units, drawn inside the edge
  Color outlineColor = Color::Black();
  Color shadowColor = Color::Clear();  // alpha 0: no drop shadow
  Vec2 shadowOffset{0, -8};            // canvas units
  float shadowBlur = 16;               // canvas units of soft edge
  Color gradientBottom =
      Color::White();  // multiplies the colour at the bottom edge, fading to white at the top

  /// Fill amount clamped into 0..1.
  void SetFillAmount(float v) { fillAmount = math::Clamp01(v); }
};

}  // namespace sm
