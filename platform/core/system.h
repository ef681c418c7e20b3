#pragma once
/// World systems: engine services above the core (input, physics, soft bodies, tweens, rendering) that take part in
/// the frame at fixed points. The core calls them; they never call back into the frame loop.
#include <string>
#include <cstddef>

namespace sm {

class World;

/// Frame order, written once (see World::Step):
///  1. PollInput
///  2. fixed steps, 0..n: FixedUpdate hooks -> RigidStep -> SoftStep -> Contacts
///  3. Start hooks, then Update hooks
///  4. Tweens
///  5. timed routines resume
///  6. LateUpdate hooks
///  7. Render
///  8. end-of-frame routines
///  9. deferred destruction, then a pending scene load (SceneUnloaded / SceneLoaded around it)
class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  virtual void PollInput() {}
  /// `dt`: the fixed step in game seconds.
  virtual void RigidStep(float dt) {}
  virtual void SoftStep(float dt) {}
  virtual void Contacts() {}
  virtual void Tweens() {}
  virtual void Render() {}
  /// After the old scene's objects are destroyed and before the new one is built.
  virtual void SceneUnloaded() {}
  virtual void SceneLoaded() {}
  /// Checks the system's own structures between frames (World::Validate); the first broken invariant found, or
  /// empty when all hold.
  [[nodiscard]] virtual std::string Validate() const { return {}; }

  World* world = nullptr;
  /// Systems run in ascending order within a phase (ties: order of creation).
  int order = 0;
};

/// A small per-type id for the world's system table.
class SystemTypeId {
 public:
  template <class T>
  static size_t Of() {
    static const size_t id = next_++;
    return id;
  }

 private:
  static inline size_t next_ = 0;
};

}  // namespace sm
