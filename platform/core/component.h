#pragma once
/// Components: behaviour attached to scene objects, called by the engine through hooks.
///
/// Hook order (written once here, tested in tests/platform/core):
///  - Awake: once, when the component first exists on a live, active object (for clones and loaded scenes: after all
///    objects of the tree are built and all fields set, parent objects before children, components in order).
///  - OnEnable: right after Awake, and whenever the component becomes enabled on an object active in the hierarchy.
///  - Start: once, at step 3 of the first frame in which the component is enabled and its object active; before its
///    first Update. An object created and destroyed in one frame never starts.
///  - FixedUpdate: each physics step (step 2), before the rigid-body and soft-body steps.
///  - OnContactBegin: after the physics step, once per new contact.
///  - Update (step 3), LateUpdate (step 6): each frame while enabled and active.
///  - OnDisable: when disabled or deactivated, and before OnDestroy.
///  - OnDestroy: at step 9 of the frame in which Destroy was called, children before parents.
///  - OnParentChanged: when the object or one of its ancestors gets a new parent (components of the whole subtree).
///  - Preallocate: only on a clone that World::Prefill makes ahead of play, once, before it is parked; no other hook
///    has run on it and the object is not live.
/// Creation and enabling run their hooks at once, inside the call that caused them.
#include <coroutine>
#include <type_traits>

#include "platform/core/handle.h"
#include "platform/core/type_registry.h"

namespace sm {

class Object;
class Transform;
class World;
struct Contact;
class Routine;

class Component : public Entity {
 public:
  static const TypeInfo& StaticType() { return BuildTypeInfo<Component, Component>("Component"); }
  [[nodiscard]] virtual const TypeInfo& GetType() const { return StaticType(); }

  Component() = default;
  ~Component() override = default;

  [[nodiscard]] Object* gameObject() const { return object_; }
  [[nodiscard]] Transform* transform() const;
  [[nodiscard]] World& world() const;

  /// The enabled flag set by code or content; effective only while the object is active in the hierarchy.
  [[nodiscard]] bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  /// Enabled, on a live object that is active in the hierarchy, and not being destroyed.
  [[nodiscard]] bool isActiveAndEnabled() const;
  /// True from Destroy() until the component is freed at the end of the frame.
  [[nodiscard]] bool isDestroying() const { return destroying_; }

  /// Starts a timed routine owned by this component (see routine.h). It stops when the object is destroyed or
  /// deactivated; disabling only the component does not stop it.
  void StartRoutine(Routine routine);
  /// Stops every routine of this component.
  void StopAllRoutines();

  // Hooks: override what the type needs (see the order above).
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void OnContactBegin(const Contact& contact) {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnParentChanged() {}
  /// Allocates what the component's first use would (buffers sized by its fields, bindings to shared data), so that
  /// a prefilled clone spawned later allocates nothing. Runs on an object that is not live: touch only this
  /// component, the components of its own object and caches shared by every clone, never game state.
  virtual void Preallocate() {}

 private:
  friend class Object;
  friend class World;
  Object* object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool destroying_ = false;
};

template <class T>
uint32_t HooksOf() {
  uint32_t h = 0;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) h |= HOOK_UPDATE;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) h |= HOOK_LATE_UPDATE;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) h |= HOOK_FIXED_UPDATE;
  if constexpr (!std::is_same_v<decltype(&T::OnContactBegin), void (Component::*)(const Contact&)>)
    h |= HOOK_CONTACT;
  return h;
}

}  // namespace sm
