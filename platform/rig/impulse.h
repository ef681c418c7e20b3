#pragma once
/// Camera impulses: a source fires a short signal, listeners (usually on the main camera) add it to their pose.
///
/// A signal is a displacement over time in world units, shaped by `ImpulseShape`, scaled by `amplitude` and by the
/// impulse's velocity (its direction orients Bump and Shake, its length scales all shapes), and exactly zero once
/// `duration` has passed. Impulses live in the rig system (rig_system.h) until they end; listeners sum every live
/// impulse on their channels, weighted by distance when the source has a spread.
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/type_registry.h"

namespace sm {

enum class ImpulseShape {
  Bump,   // one smooth push along the velocity and back (sin over the duration)
  Shake,  // an oscillation along the velocity at `frequency`, decaying to rest
  Noise,  // smooth random wobble on all three axes at about `frequency`, decaying to rest
};
template <>
struct EnumNames<ImpulseShape> {
  static constexpr EnumItem items[] = {{"Bump", 0}, {"Shake", 1}, {"Noise", 2}};
  static constexpr bool flags = false;
};

/// The editor-set shape of one impulse.
struct ImpulseSignal {
  ImpulseShape shape = ImpulseShape::Shake;
  float amplitude = 0.15f;  // world units of displacement for a velocity of length 1
  float duration = 0.3f;    // seconds; > 0
  float frequency = 20;     // oscillations per second (Shake, Noise)

  static void Reflect(RecordBuilder<ImpulseSignal>& r) {
    r.Field<&ImpulseSignal::shape>("shape");
    r.Field<&ImpulseSignal::amplitude>("amplitude");
    r.Field<&ImpulseSignal::duration>("duration");
    r.Field<&ImpulseSignal::frequency>("frequency");
  }
  /// The displacement `t` seconds after the impulse began; zero before 0 and from `duration` on. `seed` picks the
  /// Noise pattern.
  [[nodiscard]] Vec3 Evaluate(float t, Vec3 velocity, uint32_t seed) const;
  /// The decay envelope of Shake and Noise at `t` (1 at the start after a short fade-in, 0 at the end).
  [[nodiscard]] float Envelope(float t) const;
};

class ImpulseSource final : public Component {
  SM_COMPONENT(ImpulseSource, Component)
  static void Reflect(TypeBuilder<ImpulseSource>& t);

  ImpulseSignal signal;
  Vec3 defaultVelocity{0, -1, 0};  // direction and strength of GenerateImpulse()
  float spread = 0;                // world units: listeners this far away feel nothing (0 = felt everywhere)
  int channel = 1;                 // bit mask; listeners hear impulses on the channels they share
  bool ignoreTimeScale = false;    // the signal runs on real time (shakes during a pause)

  /// Fires one impulse with `defaultVelocity` at this object's position.
  void GenerateImpulse();
  /// Fires one impulse with `defaultVelocity` × `force`.
  void GenerateImpulseWithForce(float force);
  /// Fires one impulse with the given velocity.
  void GenerateImpulseWithVelocity(Vec3 velocity);
  /// Fires one impulse as if from `position` with the given velocity.
  void GenerateImpulseAt(Vec3 position, Vec3 velocity);
};

/// Shakes its object (normally the main camera) by the sum of the live impulses it hears.
///
/// On an object with a CameraBrain the offset is added on top of the brain's output; on any other object the rig
/// moves the transform by this frame's offset after taking back last frame's, so the object never drifts.
class ImpulseListener final : public Component {
  SM_COMPONENT(ImpulseListener, Component)
  static void Reflect(TypeBuilder<ImpulseListener>& t);

  float gain = 1;             // scales every impulse
  int channelMask = 1;        // channels listened to
  bool useCameraSpace = true; // signal axes are this object's local axes (a "down" shake is down on screen)

  /// The offset this listener gets now (world units, world space), from the rig's live impulses.
  [[nodiscard]] Vec3 CurrentOffset() const;
  /// The offset last applied to the transform (rig bookkeeping for objects without a brain).
  Vec3 appliedOffset{0, 0, 0};

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace sm
