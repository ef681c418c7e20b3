#include "game/flow/start_panel.h"

#include <vector>

#include "PelluxRunTime/tween/tween_ext.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/render/text.h"
#include "platform/render/ui/canvas.h"
#include "platform/render/ui/rect_transform.h"

namespace sm::TarvelGUI {
namespace {

// UI elements get their place in the layout pass at render time. A panel switched on earlier in the frame (or while
// its scene wakes) has not been placed yet, so its world positions would be stale: place the chain from the root
// canvas down to `t` first.
void PlaceUiChain(Transform* t) {
  std::vector<Transform*> chain;
  for (Transform* p = t; p; p = p->parent()) chain.push_back(p);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    Object* o = (*it)->gameObject();
    if (Canvas* c = o->GetComponent<Canvas>(); c && c->isRootCanvas())
      c->PlaceOnScreen();
    else if (RectTransform* r = o->GetComponent<RectTransform>())
      r->SetAnchoredPosition(r->anchoredPosition());
  }
}

}  // namespace

void StartPanel::Reflect(TypeBuilder<StartPanel>& t) {
  t.Field<&StartPanel::hand>("hand");
  t.Field<&StartPanel::handEndPos>("handEndPos");
  t.Field<&StartPanel::moveDuration>("moveDuration");
  t.Field<&StartPanel::text1>("text1");
  t.Field<&StartPanel::text2>("text2");
  t.Field<&StartPanel::text>("text");
  t.Method<&StartPanel::MoveHand>("MoveHand");
  t.Method<&StartPanel::SetText>("SetText");
}

void StartPanel::MoveHand() {
  Transform* h = hand.get();
  Transform* end = handEndPos.get();
  if (!h || !end) {
    if (!warned_)
      LogWarning("hud", Str("StartPanel on '", gameObject()->name, "' has no ", h ? "handEndPos" : "hand",
                            "; the hand stays still"));
    warned_ = true;
    return;
  }
  PlaceUiChain(h);
  PlaceUiChain(end);
  TweenExt::setTweenId(
      TweenExt::TweenPos(h, end->position(), moveDuration).SetEase(EaseType::EaseOutSine).SetRepeat(-1), handTween);
}

void StartPanel::SetText() {
  if (Text* t = text1.get()) t->SetText(text);
  if (Text* t = text2.get()) t->SetText(text);
}

}  // namespace sm::TarvelGUI
