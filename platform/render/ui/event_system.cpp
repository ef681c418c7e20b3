/*
 * Answers which graphics lie under a screen point by walking the scene's UI draw list backwards,
 * and turns the primary pointer into button presses and releases. RaycastAll and ButtonAt share
 * the Hit test, but only ButtonAt goes on to look for a usable button. Update carries the pressed
 * button from press to release in pressed_, and OnDisable ends a press that is still held.
 */
#include "platform/render/ui/event_system.h"

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/render/render_scene.h"
#include "platform/render/ui/button.h"
#include "platform/render/ui/graphic.h"

namespace sm {

EventSystem* EventSystem::current() {
  World* w = World::Current();
  if (!w) return nullptr;
  const auto& list = RenderScene::Of(*w).eventSystems();
  return list.empty() ? nullptr : list.front();
}

void EventSystem::OnEnable() { RenderScene::Of(world()).Add(this); }
void EventSystem::OnDisable() {
  RenderScene::Of(world()).Remove(this);
  if (Button* b = pressed_.get()) b->PointerUp(false);
  pressed_.reset();
}

namespace {
bool Hit(const UiDrawItem& item, Vec2 screen) {
  const Graphic* g = item.graphic;
  return item.blocksRaycasts && g->raycastTarget && g->isActiveAndEnabled() && g->ContainsScreenPoint(screen);
}
}  // namespace

void EventSystem::RaycastAll(Vec2 screen, std::vector<Graphic*>& out) {
  out.clear();
  RenderScene& scene = RenderScene::Of(world());
  scene.UpdateUi();
  const auto& items = scene.uiDrawList();
  // Later items are drawn on top, so walking from the end puts the topmost graphic first, which
  // Raycast relies on.
  for (size_t i = items.size(); i-- > 0;)
    if (Hit(items[i], screen)) out.push_back(items[i].graphic);
}

Graphic* EventSystem::Raycast(Vec2 screen) {
  RaycastAll(screen, hits_);
  return hits_.empty() ? nullptr : hits_.front();
}

bool EventSystem::IsPointerOverGameObject() {
  InputSystem* in = world().FindSystem<InputSystem>();
  return in && Raycast(in->mousePosition()) != nullptr;
}

Button* EventSystem::ButtonAt(Vec2 screen) {
  RenderScene& scene = RenderScene::Of(world());
  scene.UpdateUi();
  const auto& items = scene.uiDrawList();
  for (size_t i = items.size(); i-- > 0;) {
    if (!Hit(items[i], screen)) continue;
    // The topmost element takes the press, whether or not it belongs to a button.
    Button* b = items[i].graphic->gameObject()->GetComponentInParent<Button>();
    if (b && b->interactable && b->isActiveAndEnabled() && items[i].interactable) return b;
    // A hit without a usable button ends the search, so a plain raycast target covering a button
    // blocks it.
    return nullptr;
  }
  return nullptr;
}

void EventSystem::Update() {
  InputSystem* in = world().FindSystem<InputSystem>();
  if (!in) return;
  Vec2 p = in->mousePosition();
  if (in->GetMouseButtonDown(0)) {
    if (Button* b = ButtonAt(p)) {
      b->PointerDown();
      pressed_ = b;
    }
  }
  if (in->GetMouseButtonUp(0)) {
    if (Button* b = pressed_.get()) {
      // Released within the same frame as the press (a quick tap) or later: the button under the pointer
      // decides.
      bool over = ButtonAt(p) == b;
      // Cleared before PointerUp, so if the click disables this event system, OnDisable finds no
      // held button and does not release it twice.
      pressed_.reset();
      b->PointerUp(over);
    }
  }
}

}  // namespace sm
