#pragma once
/// Scene objects: a name, tag, layer, active flag, one transform and a list of components.
///
/// Objects are created and owned by the World (see world.h); hold them through Ref<Object>.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/transform.h"

namespace sm {

class World;

class Object final : public Entity {
 public:
  ~Object() override;

  std::string name;
  std::string tag = "Untagged";

  [[nodiscard]] World& world() const { return *world_; }
  [[nodiscard]] Transform* transform() const { return transform_; }
  [[nodiscard]] int layer() const { return layer_; }
  /// Layer 0..31 (other values are clamped into range with a log line).
  void SetLayer(int layer);
  [[nodiscard]] bool CompareTag(std::string_view t) const { return tag == t; }

  [[nodiscard]] bool activeSelf() const { return activeSelf_; }
  [[nodiscard]] bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Activates or deactivates; enable/disable hooks of the affected subtree run at once.
  void SetActive(bool active);
  /// False for template objects and objects under construction: they get no hooks at all.
  [[nodiscard]] bool isLive() const { return live_; }
  /// True from Destroy() until the object is freed at the end of the frame.
  [[nodiscard]] bool isDestroying() const { return destroying_; }
  /// Index of the scene (build index) the object belongs to; -1 for kept and template objects.
  [[nodiscard]] int sceneIndex() const { return sceneIndex_; }

  /// Adds a component; on a live object its Awake and OnEnable run inside this call.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    AddComponent(std::move(c));
    return raw;
  }
  Component* AddComponent(std::unique_ptr<Component> c);
  /// Adds a component created from its type info (content and cloning); no hooks run for non-live objects.
  Component* AddComponent(const TypeInfo& type);

  /// `c` as a T when it is one (derived types count), else nullptr. Declared component types are matched through
  /// their type info, without RTTI.
  template <class T>
  [[nodiscard]] static T* As(Component* c) {
    if constexpr (DeclaredComponentType<T>)
      return c->GetType().IsA(T::StaticType()) ? static_cast<T*>(c) : nullptr;
    else
      return dynamic_cast<T*>(c);
  }
  /// The first component that is a T (derived types count), or nullptr.
  template <class T>
  [[nodiscard]] T* GetComponent() const {
    for (auto& c : components_)
      if (T* t = As<T>(c.get()); t && !c->isDestroying()) return t;
    return nullptr;
  }
  /// Appends every component that is a T to `out`.
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (auto& c : components_)
      if (T* t = As<T>(c.get()); t && !c->isDestroying()) out.push_back(t);
  }
  /// Searches this object then its descendants depth-first; `includeInactive` also visits inactive objects.
  template <class T>
  [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->children())
      if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents<T>(out);
    for (Transform* child : transform_->children())
      child->gameObject()->GetComponentsInChildren<T>(out, includeInactive);
  }
  template <class T>
  [[nodiscard]] T* GetComponentInParent() const {
    for (const Object* o = this; o; o = o->transform_->parent() ? o->transform_->parent()->gameObject() : nullptr)
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  /// The first component whose type is `type` or derives from it.
  [[nodiscard]] Component* GetComponent(const TypeInfo& type) const;
  [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class World;
  friend class Transform;
  friend class Component;
  Object(World& world, std::string name);
  void UpdateActiveInHierarchy(bool parentActive);

  World* world_;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  int layer_ = 0;
  int sceneIndex_ = -1;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool live_ = false;
  bool destroying_ = false;
  bool kept_ = false;
  bool despawning_ = false;  // Despawn: parked at step 9 instead of freed
  Handle spawnedFrom_;       // the original of a clone made by Spawn (roots only)
  size_t slot_ = 0;          // index in the world's object list
};

}  // namespace sm
