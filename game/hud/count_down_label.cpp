/*
 * Steps a text through a list of strings and reports the end through a game event. Awake ties
 * StartCountDown to the start event; the delayed call made there runs UpdatedText, which advances
 * index until the last string hands over to OnCountDownEnd. The counting call and the clearing
 * call are both held under countDownTween.
 */
#include "game/hud/count_down_label.h"

#include "PelluxRunTime/tween/tween_ext.h"
#include "platform/render/text.h"

namespace sm::TarvelGUI {

void CountDownLabel::Reflect(TypeBuilder<CountDownLabel>& t) {
  t.Field<&CountDownLabel::label>("label");
  t.Field<&CountDownLabel::stringList>("stringList");
  t.Field<&CountDownLabel::UID>("UID");
  t.Field<&CountDownLabel::startEvent>("startEvent");
  t.Field<&CountDownLabel::endEvent>("endEvent");
  t.Method<&CountDownLabel::StartCountDown>("StartCountDown");
}

void CountDownLabel::Awake() {
  if (!listenToEvent()) return;
  // The listener belongs to the object: it checks that this component is still there.
  TweenExt::Add(this, startEvent, [self = Ref<CountDownLabel>(this)](GameEventArgs) {
    if (CountDownLabel* c = self.get()) c->StartCountDown();
  });
}

void CountDownLabel::StartCountDown() {
  index = 0;
  // The start callback already shows the first string, so a list of four needs only three later
  // calls, at 1, 2 and 3 s.
  TweenExt::setTweenId(TweenExt::After(this, 1.0f, [this] { UpdatedText(); })
                           .SetOnStart([this] { UpdatedText(); })
                           .SetRepeat(int(stringList.size())),
                       countDownTween);
}

void CountDownLabel::UpdatedText() {
  // Covers an empty list, which shows nothing and sends no end event, and a call that comes after
  // the last string.
  if (index >= int(stringList.size())) return;
  if (Text* t = label.get()) t->SetText(stringList[size_t(index)]);
  index += 1;
  if (index >= int(stringList.size())) OnCountDownEnd();
}

void CountDownLabel::OnCountDownEnd() {
  // The clearing call is stored before the dispatch, so if a listener restarts the countdown from
  // endEvent, the new call is the one left in countDownTween.
  TweenExt::setTweenId(TweenExt::After(this, 1.0f,
                                       [this] {
                                         if (Text* t = label.get()) t->SetText("");
                                       }),
                       countDownTween);
  TweenExt::Dispatch(this, endEvent, Payload(UID));
}

}  // namespace sm::TarvelGUI
