/*
 * Pairs agents with text clones and keeps each text over its agent. An agent reaches the manager
 * only through the static instance: its start leads to a spawned clone that is handed back to it,
 * and its destruction leads to the clone's despawn. The manager's list holds refs, so an entry can
 * outlive its agent and is checked before use.
 */
#include "game/play/scene_label.h"

#include <algorithm>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/text.h"

namespace sm {

void SceneLabelAgent::Reflect(TypeBuilder<SceneLabelAgent>& t) {
  t.Field<&SceneLabelAgent::text>("text");
  t.Method<&SceneLabelAgent::Register>("Register");
  t.Method<&SceneLabelAgent::UnRegister>("UnRegister");
}

void SceneLabelAgent::Start() { Register(); }

void SceneLabelAgent::OnDestroy() { UnRegister(); }

void SceneLabelAgent::Register() {
  if (SceneLabelManager* m = SceneLabelManager::instance.get()) m->Register(this);
}

void SceneLabelAgent::UnRegister() {
  if (SceneLabelManager* m = SceneLabelManager::instance.get()) m->UnRegister(this);
}

void SceneLabelAgent::SetLabel(Text* labelInput) {
  if (!labelInput) return;
  labelInput->gameObject()->SetActive(true);
  label = labelInput;
  labelInput->SetText(text);
}

void SceneLabelManager::Reflect(TypeBuilder<SceneLabelManager>& t) {
  t.Field<&SceneLabelManager::labelTemplate>("labelTemplate");
  t.Field<&SceneLabelManager::prefill>("prefill");
}

void SceneLabelManager::Awake() {
  SceneLabelManager* older = instance.get();
  // A manager already being destroyed is left alone, so it isn't destroyed twice.
  if (older && older != this && !older->isDestroying()) world().Destroy(older);
  instance = this;
  if (prefill <= 0) return;
  if (const Text* original = labelTemplate.get()) world().Prefill(*original->gameObject(), prefill);
  // With an empty list and a prefill of 32, the first 32 registrations append without
  // reallocating.
  list.reserve(list.size() + size_t(prefill));
  transform()->ReserveChildren(size_t(transform()->childCount() + prefill));
}

void SceneLabelManager::Start() { mainCam = Camera::Main(world()); }

void SceneLabelManager::Register(SceneLabelAgent* agent) {
  const Text* original = labelTemplate.get();
  if (!agent || !original) return;
  list.push_back(agent);
  // If no clone comes back, SetLabel ignores the null; the agent stays listed without a label and
  // FixedUpdate skips it.
  agent->SetLabel(world().Spawn(*original, transform()));
  // Placed at once: otherwise a label born between two physics steps shows for a frame where the template sits.
  const Camera* cam = mainCam.get();
  // The camera is unset until the manager's own Start; an agent registered before that gets its
  // position from a later FixedUpdate.
  if (Text* l = agent->label.get(); l && cam)
    l->transform()->SetPosition(cam->WorldToScreenPoint(agent->transform()->position()));
}

void SceneLabelManager::UnRegister(SceneLabelAgent* agent) {
  if (!agent) return;
  if (Text* l = agent->label.get()) world().Despawn(l->gameObject());
  // The agent is gone from the list by identity; refs to agents destroyed without unregistering are dropped too.
  std::erase_if(list, [agent](const Ref<SceneLabelAgent>& r) { return r.get() == agent || !r; });
}

void SceneLabelManager::FixedUpdate() {
  const Camera* cam = mainCam.get();
  if (!cam) return;
  for (const Ref<SceneLabelAgent>& ref : list) {
    const SceneLabelAgent* agent = ref.get();
    Text* l = agent ? agent->label.get() : nullptr;
    if (l) l->transform()->SetPosition(cam->WorldToScreenPoint(agent->transform()->position()));
  }
}

}  // namespace sm
