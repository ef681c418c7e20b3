#pragma once
/// TransformSaver: remembers its object's pose (at creation, and on each Save) and puts back the chosen parts on
/// Load — position and rotation in the parent's coordinates or in the world's, scale always locally.
#include "PelluxRunTime/motion/transform_data.h"
#include "platform/core/component.h"

namespace sm {

class TransformSaver : public Component {
  SM_COMPONENT(TransformSaver, Component)
  static void Reflect(TypeBuilder<TransformSaver>& t);

  /// What Load puts back (combinable).
  enum class Type : int { None = 0, Position = 2, Rotation = 4, Scale = 8 };

  Type types = Type::Position;
  bool local = true;            // position and rotation in the parent's coordinates
  TransformData transformData;  // the saved pose

  /// Saves the pose now.
  void Save();
  /// Puts back what `types` selects.
  void Load();

  void Awake() override { Save(); }
};

[[nodiscard]] constexpr TransformSaver::Type operator|(TransformSaver::Type a, TransformSaver::Type b) {
  return TransformSaver::Type(int(a) | int(b));
}

template <>
struct EnumNames<TransformSaver::Type> {
  static constexpr EnumItem items[] = {{"None", 0}, {"Position", 2}, {"Rotation", 4}, {"Scale", 8}};
  static constexpr bool flags = true;
};

}  // namespace sm
