#pragma once
/// Toast: the scene's message banner. Toast::Show(text) from anywhere drops the banner in from above its place with
/// a spring; messages that arrive while it shows wait in a ring of 15 and replace the text one per pump tick
/// (every 0.5 s); the banner slides back out 1.6 s after the last one was shown. When 15 messages wait, a new one
/// drops the oldest waiting message, so the banner never reads a slot that holds no message.
///
/// The newest Toast created wins (an older one is destroyed); Show does nothing while none is registered.
#include <array>
#include <string>

#include "PelluxRunTime/tween/tween_id.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace sm {
class RectTransform;
class Text;
}  // namespace sm

namespace sm::TarvelGUI {

class Toast : public Component {
  SM_COMPONENT(Toast, Component)
  static void Reflect(TypeBuilder<Toast>& t);

  static constexpr int SLOTS = 15;

  Ref<Text> label;           // shows the current message
  Ref<RectTransform> panel;  // the banner that slides
  Vec3 visiblePos{0};        // the banner's shown place: anchored position (x, y) and local z, read when it starts
  float moveOffset = 60;     // how far above visiblePos it hides; the banner's height once it has started
  TweenID showTween, hideTween, delayTween, showNextTween;
  std::array<std::string, SLOTS> stringArray;
  int strReadPointer = -1;   // slot of the message on show
  int strWritePointer = -1;  // slot of the last message added
  unsigned remainCount = 0;  // messages added and not yet shown (at most SLOTS)

  /// The live banner (reads as none once destroyed).
  static inline Ref<Toast> instance;

  [[nodiscard]] Vec3 invisiblePos() const { return visiblePos + Vec3(0, moveOffset, 0); }
  [[nodiscard]] const std::string& currentStr() const;

  /// Shows `_str` on the live banner.
  static void Show(std::string _str);
  /// Shows the current local time as "hh:mm:ss" (an editor test action).
  void Test();

  void _Show(std::string _str);
  void AddStr(std::string _str);
  /// Shows the next waiting message (if any) and restarts the pending hide.
  void ShowNextOrHide();
  void ShowPanel();
  void HidePanel();
  void ClearPointer();

  void Awake() override;
  void Start() override;
};

}  // namespace sm::TarvelGUI
