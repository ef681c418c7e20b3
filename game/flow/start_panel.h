#pragma once
/// The start panel's invitation: a hand that slides from where it rests to handEndPos, over and over, until the
/// first input switches the panel off. Re-enabling the panel restarts the slide through the same handle, so two
/// hand tweens never run at once.
#include <string>

#include "PelluxRunTime/tween/tween_id.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace sm {
class Text;
}

namespace sm::TarvelGUI {

class StartPanel final : public Component {
  SM_COMPONENT(StartPanel, Component)
  static void Reflect(TypeBuilder<StartPanel>& t);

  Ref<Transform> hand;        // the hand picture (editor-set)
  Ref<Transform> handEndPos;  // where the hand moves to (editor-set)
  float moveDuration = 1;     // seconds of one slide
  TweenID handTween;          // the running slide
  Ref<Text> text1, text2;     // caption texts (editor-set)
  std::string text;           // the caption SetText() writes into both

  /// Starts the endless slide of `hand` to `handEndPos` (ease-out-sine, each pass from the start point).
  void MoveHand();
  /// Writes `text` into text1 and text2.
  void SetText();

  void OnEnable() override { MoveHand(); }

 private:
  bool warned_ = false;  // a missing hand reference is reported once
};

}  // namespace sm::TarvelGUI
