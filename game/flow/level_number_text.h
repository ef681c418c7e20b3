#pragma once
/// Writes the number of the level being played into a HUD text ("LEVEL 3") whenever it is enabled (the in-game
/// panel switching on).
///
/// The number is the player's progress, not the scene: in the random phase a level scene is replayed under a new,
/// higher number. In a scene with a LevelManager it is the manager's stored index + 1; otherwise, with a live
/// LevelLoader, LevelLoader::level(); in a scene opened on its own it is the scene's build index.
#include <string>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace sm {
class Text;
}

namespace sm::TarvelGUI {

class LevelNumberText final : public Component {
  SM_COMPONENT(LevelNumberText, Component)
  static void Reflect(TypeBuilder<LevelNumberText>& t);

  Ref<Text> label;                // the text written (editor-set; the Text on this object when unset)
  std::string prefix = "LEVEL ";  // written before the number

  /// The number of the level being played (see above).
  [[nodiscard]] int LevelNumber() const;
  /// Writes prefix + LevelNumber() into the label.
  void Refresh();

  void OnEnable() override { Refresh(); }
};

}  // namespace sm::TarvelGUI
