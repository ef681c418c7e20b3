/*
 * Builds a scene object around its transform, attaches and finds components, and carries
 * active-state changes down the hierarchy. The object owns its components, while Awake, activation
 * and deactivation go through the world. A live object runs those steps at once; a non-live one
 * only records the state.
 */
#include "platform/core/object.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace sm {

Object::Object(World& world, std::string n) : name(std::move(n)), world_(&world) {
  auto t = std::make_unique<Transform>();
  transform_ = t.get();
  t->object_ = this;
  components_.push_back(std::move(t));
}

Object::~Object() = default;

void Object::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    LogWarning("core", Str("object '", name, "': layer ", layer, " is outside 0..31; clamped"));
    layer = std::clamp(layer, 0, 31);
  }
  layer_ = layer;
}

// The owner is set and the component stored and tracked before Awake, so a hook finds it in place.
// On an inactive live object it is only tracked, and Awake waits for activation.
Component* Object::AddComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->object_ = this;
  components_.push_back(std::move(c));
  if (live_) {
    world_->Track(raw);
    if (activeInHierarchy_) {
      world_->AwakeComponent(raw);
      // Awake can disable or destroy the component, so both flags are read after it.
      if (raw->enabled_ && !raw->destroying_) world_->ActivateComponent(raw);
    }
  }
  return raw;
}

Component* Object::AddComponent(const TypeInfo& type) {
  if (!type.create) {
    LogError("core", Str("AddComponent: type '", type.name, "' cannot be created"));
    return nullptr;
  }
  if (&type == &Transform::StaticType()) return transform_;
  return AddComponent(type.create());
}

Component* Object::GetComponent(const TypeInfo& type) const {
  for (auto& c : components_)
    if (!c->isDestroying() && c->GetType().IsA(type)) return c.get();
  return nullptr;
}

void Object::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // A root counts as having an active parent.
  Transform* p = transform_->parent();
  UpdateActiveInHierarchy(p ? p->gameObject()->activeInHierarchy_ : true);
}

void Object::UpdateActiveInHierarchy(bool parentActive) {
  bool now = activeSelf_ && parentActive;
  if (now != activeInHierarchy_) {
    activeInHierarchy_ = now;
    if (live_ && !destroying_) {
      // Index loops: hooks may add components.
      for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroying_) continue;
        if (now) {
          world_->AwakeComponent(c);
          if (c->enabled_) world_->ActivateComponent(c);
        } else {
          world_->DeactivateComponent(c);
          world_->StopRoutines(c);
        }
      }
    }
  }
  // Children are visited even when this object's state did not change; one whose own result is
  // unchanged runs no hooks.
  for (size_t i = 0; i < transform_->children_.size(); ++i)
    transform_->children_[i]->gameObject()->UpdateActiveInHierarchy(activeInHierarchy_);
}

}  // namespace sm
