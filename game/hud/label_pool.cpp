/*
 * Lends out TweenLabel clones and configures them for one showing. The static calls reach the live
 * component through `instance`, which Awake sets; SpawnLabel takes a clone and enables it, and
 * Show then sets its place, text and effects. The label plays by itself and comes back through
 * Despawn, which TweenLabel calls at its end.
 */
#include "game/hud/label_pool.h"

#include "game/hud/tween_label.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/services/object_pool.h"

namespace sm {

void LabelPool::Reflect(TypeBuilder<LabelPool>& t) {
  t.Field<&LabelPool::pool>("pool");
  t.Method<static_cast<void (LabelPool::*)()>(&LabelPool::Show)>("Show");
}

void LabelPool::Awake() {
  LabelPool* older = instance.get();
  if (older && older != this && !older->isDestroying()) world().Destroy(older);
  instance = this;
}

// The template is an object of the scene, so it is switched off here to keep it from showing as a
// label itself.
void LabelPool::Start() {
  if (ObjectPool* p = pool.get())
    if (Object* tmpl = p->prefab.get(); tmpl && tmpl->isLive()) tmpl->SetActive(false);
}

TweenLabel* LabelPool::GetLabel() {
  LabelPool* self = instance.get();
  return self ? self->SpawnLabel() : nullptr;
}

TweenLabel* LabelPool::SpawnLabel() {
  ObjectPool* p = pool.get();
  Object* clone = p ? p->Get(transform()) : nullptr;
  if (!clone) return nullptr;
  TweenLabel* label = clone->GetComponent<TweenLabel>();
  if (!label) return nullptr;
  // A label that played before ended by switching itself off, with the origin of its last use still saved.
  label->originTransform.reset();
  // Enabling is what starts the label's routine (TweenLabel::OnEnable), which waits for the end of
  // the frame, so the caller can still configure the label after this.
  label->SetEnabled(true);
  return label;
}

void LabelPool::Despawn(Object* labelGO, float delay) {
  LabelPool* self = instance.get();
  ObjectPool* p = self ? self->pool.get() : nullptr;
  if (p && labelGO) p->Release(labelGO, delay);
}

void LabelPool::Show(Vec3 position, std::string showString) {
  LabelPool* self = instance.get();
  TweenLabel* label = self ? self->SpawnLabel() : nullptr;
  if (!label) return;
  label->gameObject()->SetActive(true);
  // Must precede the scale and offset calls: it saves the current transform as the label's origin.
  // Called after SetEnterOffset, it would save the place one unit too low, and the label would no
  // longer rise into position.
  label->SetPosition(position);
  label->SetText(std::move(showString));
  label->SetEnterAlpha(0);
  label->SetExitAlpha(0);
  label->SetEnterExitScale(Vec3(0));
  label->SetExitOffset(Vec3(0, 2, 0));
  label->SetEnterOffset(Vec3(0, -1, 0));
  label->exitTime = 0.3f;
  label->enterTime = 0.2f;
  label->showTime = 0.6f;
}

void LabelPool::Show() {
  const TweenLabel* tmpl = nullptr;
  if (ObjectPool* p = pool.get())
    if (Object* o = p->prefab.get()) tmpl = o->GetComponent<TweenLabel>();
  Show(transform()->position(), tmpl ? tmpl->text() : std::string());
}

}  // namespace sm
