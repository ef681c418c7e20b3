#pragma once
/// The camera rig of a world: picks the live virtual camera, updates it, applies it to every CameraBrain, and keeps
/// the live camera impulses that ImpulseListeners sum.
///
/// Runs in the Render phase (step 7) with a low order, so it comes before the renderer; see camera_brain.h.
/// Created on first use (by the first virtual camera, brain, listener or impulse). Main thread only.
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/system.h"
#include "platform/rig/impulse.h"

namespace sm {

class World;
class VirtualCamera;
class CameraBrain;
class ImpulseListener;

class CameraRigSystem final : public WorldSystem {
 public:
  explicit CameraRigSystem(World& w);

  static constexpr int ORDER = -1000;       // ahead of the renderer in the Render phase
  static constexpr size_t MAX_IMPULSES = 64;  // beyond this the oldest live impulse is dropped

  /// The enabled virtual camera with the highest priority (the latest enabled among equals), or nullptr.
  [[nodiscard]] VirtualCamera* activeCamera() const;
  /// Runs the rig now (the Render phase does this every frame).
  void UpdateRig();

  /// Starts an impulse now on the world's scaled (or real) clock.
  void AddImpulse(const ImpulseSignal& signal, Vec3 velocity, Vec3 position, float spread, int channel,
                  bool unscaledTime);
  /// The summed displacement of the live impulses on `channelMask` as felt at `where` (world units).
  [[nodiscard]] Vec3 SampleImpulses(Vec3 where, int channelMask) const;
  /// Number of impulses that have not ended yet.
  [[nodiscard]] size_t liveImpulseCount() const;

  void Render() override { UpdateRig(); }
  void SceneUnloaded() override { impulses_.clear(); }

  // Registration by the components (OnEnable / OnDisable).
  uint64_t Register(VirtualCamera* c);
  void Unregister(VirtualCamera* c);
  void Register(CameraBrain* b);
  void Unregister(CameraBrain* b);
  void Register(ImpulseListener* l);
  void Unregister(ImpulseListener* l);

 private:
  struct Impulse {
    ImpulseSignal signal;
    Vec3 velocity;
    Vec3 position;
    float spread;
    int channel;
    bool unscaled;
    double start;
    uint32_t seed;
  };
  [[nodiscard]] double Now(bool unscaled) const;

  std::vector<VirtualCamera*> cameras_;
  std::vector<CameraBrain*> brains_;
  std::vector<ImpulseListener*> listeners_;
  std::vector<Impulse> impulses_;
  uint64_t serial_ = 0;
  uint32_t impulseCounter_ = 0;
};

}  // namespace sm
