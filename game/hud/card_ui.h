#pragma once
/// CardUI: the result card of the win panel. Each time it is enabled it writes the level's score, reveals as many
/// stars as the level earned (UIManager's totals) and flies in from far below the screen with a squash-and-spring:
/// 0.3 s up to its rest point, snapped to 0.4 of its width at once and sprung back over 1 s after 0.2 s.
#include <string>
#include <vector>

#include "PelluxRunTime/motion/stretch_tween.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace sm {
class Text;
}

namespace sm::TarvelGUI {

class StarUI;

class CardUI : public Component {
  SM_COMPONENT(CardUI, Component)
  static void Reflect(TypeBuilder<CardUI>& t);

  Ref<Text> scoreLabel;              // shows the score line
  std::vector<Ref<StarUI>> stars;    // the star slots in display order
  Vec3 endPos{0};                    // the card's local resting position (zero from creation on)
  StretchTween scaleTween;           // squash-and-stretch of the card, locked on z, bound at creation

  /// The score line for `score`: "SCORE " and the score in its shortest form ("SCORE 1500").
  [[nodiscard]] static std::string ScoreText(float score);

  /// Writes the score line from UIManager::totalScore.
  void UpdateScore();
  /// Pops in the first UIManager::totalStar slots, hides the rest.
  void UpdateStars();
  /// The fly-in from (0, -2 x screen height, 0) to endPos with the squash-and-spring.
  void MoveToEnd();

  void Awake() override;
  void OnEnable() override;
};

}  // namespace sm::TarvelGUI
