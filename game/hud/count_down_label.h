#pragma once
/// CountDownLabel: a UI text that, on a game event, shows its strings one per second (for example 3, 2, 1, GO),
/// dispatches its end event with its UID when the last one shows, and clears itself one second later. It listens
/// only when its UID is set; a start event while counting starts again from the first string.
#include <string>
#include <vector>

#include "PelluxRunTime/tween/game_event.h"
#include "PelluxRunTime/tween/tween_id.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace sm {
class Text;
}

namespace sm::TarvelGUI {

class CountDownLabel : public Component {
  SM_COMPONENT(CountDownLabel, Component)
  static void Reflect(TypeBuilder<CountDownLabel>& t);

  Ref<Text> label;                      // shows the countdown
  std::vector<std::string> stringList;  // shown in order, one per second
  std::string UID;                      // the countdown listens only when set; sent as the end event's data
  GameEvent startEvent = GameEvent::CountDownStart;
  GameEvent endEvent = GameEvent::CountDownEnd;
  int index = 0;            // next string to show
  TweenID countDownTween;   // the repeating call, later the clearing call

  [[nodiscard]] bool listenToEvent() const { return !UID.empty(); }

  /// From the first string: one string now (at the tween engine's next update) and one each second after.
  void StartCountDown();
  /// Shows the next string; the last one ends the countdown.
  void UpdatedText();
  /// Clears the label one second later and dispatches endEvent with UID.
  void OnCountDownEnd();

  void Awake() override;
};

}  // namespace sm::TarvelGUI
