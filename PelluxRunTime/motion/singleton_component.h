#pragma once
/// Base of self-creating scene-unique components: the first read of `instance()` makes a run-long "~"-named object
/// carrying the one component of the derived type.
///
///   class Audio : public SingletonComponent<Audio> {
///     SM_COMPONENT(Audio, SingletonComponent<Audio>)
///     void ComponentInit() override { ... }  // runs once, after the singleton is stored
///   };
///
/// A component of the derived type placed in a scene is never registered: the singleton always lives on an object
/// of its own, kept across scene loads. If that object is destroyed, the next read creates a fresh one.
#include "PelluxRunTime/motion/game_util.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace sm {

template <class Type>
class SingletonComponent : public Component {
 public:
  /// The singleton, created on first request (nullptr only when there is no world). Main thread.
  [[nodiscard]] static Type* instance() {
    CheckInstance();
    return _instance.get();
  }
  /// Creates the singleton when none is stored or its object was destroyed; then runs its ComponentInit().
  static void CheckInstance() {
    if (_instance) return;
    Type* made = GameUtil::NewSingleton<Type>();
    _instance = made;
    // Stored first, so ComponentInit may read instance() without creating a second singleton.
    if (made) static_cast<SingletonComponent<Type>*>(made)->ComponentInit();
  }
  /// Set-up hook of the derived type; runs once, right after the singleton is created and stored.
  virtual void ComponentInit() {}

 protected:
  /// The singleton; empty (or destroyed) until first requested.
  static inline Ref<Type> _instance;
};

}  // namespace sm
