/*
 * Turns a pointer press and release into a click and shows the state as a tint. PointerDown arms
 * the button, PointerUp disarms it and calls Click if the pointer is still over it, and LateUpdate
 * colours the target.
 */
#include "platform/render/ui/button.h"

#include "platform/core/object.h"
#include "platform/render/ui/graphic.h"

namespace sm {

void Button::Reflect(TypeBuilder<Button>& t) {
  t.Field<&Button::interactable>("interactable");
  t.Field<&Button::onClick>("onClick");
  t.Field<&Button::targetGraphic>("targetGraphic");
  t.Field<&Button::pressedColor>("pressedColor");
  t.Field<&Button::disabledColor>("disabledColor");
  t.Method<&Button::Click>("Click");
}

Graphic* Button::Target() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return gameObject()->GetComponent<Graphic>();
}

void Button::Click() {
  if (!interactable || !isActiveAndEnabled()) return;
  onClick.Invoke();
}

void Button::PointerDown() {
  if (!interactable) return;
  pressed_ = true;
}

void Button::PointerUp(bool over) {
  bool was = pressed_;
  // Cleared before Click, so listeners see the button as released.
  pressed_ = false;
  if (was && over) Click();
}

void Button::OnDisable() {
  // Forgetting the press means a release that arrives after disabling fires nothing.
  pressed_ = false;
  if (Graphic* g = Target()) g->SetTint(Color::White());
}

void Button::LateUpdate() {
  // The tint follows the state once a frame, after every script has had its say about `interactable`.
  if (Graphic* g = Target())
    g->SetTint(!interactable ? disabledColor : (pressed_ ? pressedColor : Color::White()));
}

}  // namespace sm
