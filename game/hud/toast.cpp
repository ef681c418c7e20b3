#include "game/hud/toast.h"

#include <ctime>

#include "PelluxRunTime/tween/tween_ext.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/text.h"
#include "platform/render/ui/rect_transform.h"

namespace sm::TarvelGUI {

namespace {

/// The banner's place as an anchored position (x, y) and local z.
void Place(RectTransform& panel, Vec3 at) {
  panel.SetAnchoredPosition(Vec2(at));
  const Vec3 local = panel.transform()->localPosition();
  if (local.z != at.z) panel.transform()->SetLocalPosition(Vec3(local.x, local.y, at.z));
}

}  // namespace

void Toast::Reflect(TypeBuilder<Toast>& t) {
  t.Field<&Toast::label>("label");
  t.Field<&Toast::panel>("panel");
  t.Field<&Toast::moveOffset>("moveOffset");
  t.Method<&Toast::Test>("Test");
}

void Toast::Awake() {
  Toast* older = instance.get();
  if (older && older != this && !older->isDestroying()) world().Destroy(older);
  instance = this;
  stringArray = {};
}

void Toast::Start() {
  RectTransform* p = panel.get();
  if (!p) return;
  // Activated first: a banner that wakes up now places itself from its UI rect, which would undo the hiding. Its
  // place is read from the UI rect, which is right before the first layout has moved the transform.
  p->gameObject()->SetActive(true);
  visiblePos = Vec3(p->anchoredPosition(), p->transform()->localPosition().z);
  Place(*p, invisiblePos());
  moveOffset = p->rect().height;
  ClearPointer();
}

const std::string& Toast::currentStr() const {
  static const std::string none;
  return strReadPointer >= 0 && strReadPointer < SLOTS ? stringArray[size_t(strReadPointer)] : none;
}

void Toast::Show(std::string _str) {
  if (Toast* t = instance.get()) t->_Show(std::move(_str));
}

void Toast::Test() {
  std::time_t now = std::time(nullptr);
  char buf[16] = "";
  if (const std::tm* tm = std::localtime(&now)) std::strftime(buf, sizeof buf, "%H:%M:%S", tm);
  _Show(buf);
}

void Toast::_Show(std::string _str) {
  AddStr(std::move(_str));
  if (delayTween.isNotTweening()) {
    ShowPanel();
    ShowNextOrHide();
  }
  if (showNextTween.isNotTweening())
    TweenExt::setTweenId(TweenExt::Every(this, 0.5f, [this] { ShowNextOrHide(); }), showNextTween);
}

void Toast::AddStr(std::string _str) {
  strWritePointer = (strWritePointer + 1) % SLOTS;
  stringArray[size_t(strWritePointer)] = std::move(_str);
  if (remainCount < unsigned(SLOTS)) {
    remainCount += 1;
  } else {
    // Every slot waits to be shown: the new message took the oldest one's slot, so that one is dropped.
    strReadPointer = (strReadPointer + 1) % SLOTS;
  }
}

void Toast::ShowNextOrHide() {
  if (remainCount == 0) return;
  remainCount -= 1;
  strReadPointer = (strReadPointer + 1) % SLOTS;
  if (Text* t = label.get()) t->SetText(currentStr());
  TweenExt::setTweenId(TweenExt::After(this, 1.6f, [this] { HidePanel(); }), delayTween);
}

void Toast::ShowPanel() {
  RectTransform* p = panel.get();
  if (!p) return;
  hideTween.Cancel();
  Place(*p, invisiblePos());
  TweenExt::setTweenId(TweenExt::TweenPos(p, visiblePos, 0.5f).SetEase(EaseType::EaseOutElastic), showTween);
}

void Toast::HidePanel() {
  ClearPointer();
  RectTransform* p = panel.get();
  if (!p) return;
  showTween.Cancel();
  Place(*p, visiblePos);
  TweenExt::setTweenId(TweenExt::TweenPos(p, invisiblePos(), 0.2f).SetEase(EaseType::EaseInBack), hideTween);
}

void Toast::ClearPointer() {
  strReadPointer = -1;
  strWritePointer = -1;
}

}  // namespace sm::TarvelGUI
