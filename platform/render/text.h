#pragma once
/// Texts: a string drawn with the engine's fonts (DejaVu Sans, and DejaVu Sans Bold when `bold`), with
/// colour, alpha, size, alignment and an outline.
///
/// Under a canvas a text is a UI text: `fontSize` is in canvas units and it is laid out in its UI rect
/// (aligned inside it; a zero-size rect aligns around the object's position). Outside any canvas it is a
/// world text in the object's xy plane, readable from -z, with 1 point = WORLD_UNITS_PER_POINT world units,
/// aligned around the object.
#include <string>

#include "platform/render/ui/graphic.h"

namespace sm {

/// Where the text block sits relative to its rect (or point).
enum class TextAlignment : uint8_t {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
template <>
struct EnumNames<TextAlignment> {
  static constexpr EnumItem items[] = {{"UpperLeft", 0},  {"UpperCenter", 1},  {"UpperRight", 2},
                                       {"MiddleLeft", 3}, {"MiddleCenter", 4}, {"MiddleRight", 5},
                                       {"LowerLeft", 6},  {"LowerCenter", 7},  {"LowerRight", 8}};
  static constexpr bool flags = false;
};

class Text final : public Graphic {
  SM_COMPONENT(Text, Graphic)
  static void Reflect(TypeBuilder<Text>& t);
  Text() : Graphic(GraphicKind::Text) { raycastTarget = false; }

  static constexpr float WORLD_UNITS_PER_POINT = 0.01f;

  std::string text;
  float fontSize = 48;  // em size: canvas units (UI) or points (world)
  TextAlignment alignment = TextAlignment::MiddleCenter;
  bool bold = false;
  Color outlineColor{0.15f, 0.1f, 0.2f, 1};
  float outlineWidth = 0;      // in the same units as fontSize; 0: none
  float lineSpacing = 1;       // multiple of the font's line height
  float characterSpacing = 0;  // extra advance per character, same units as fontSize
  bool wordWrap = false;       // UI only: break lines to fit the rect's width

  void SetText(std::string s) { text = std::move(s); }
};

}  // namespace sm
