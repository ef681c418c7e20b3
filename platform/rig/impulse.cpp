/*
 * Computes impulse displacements and links sources and listeners to the rig system. The Generate
 * methods all end in GenerateImpulseAt, which hands the signal to the rig; the rig calls Evaluate
 * with the elapsed time when a listener's CurrentOffset asks for the sum. The listener and the rig
 * share appliedOffset, the shake currently contained in the transform, so it has to change
 * together with the position.
 */
#include "platform/rig/impulse.h"

#include <algorithm>
#include <cmath>

#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/rig/rig_system.h"

namespace sm {
namespace {

uint32_t Hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

// Smooth value noise in -1..1: random values on whole numbers, blended with a smoothstep.
float ValueNoise(float x, uint32_t seed) {
  float fl = std::floor(x);
  int32_t i = int32_t(fl);
  float f = x - fl;
  // Maps the low 24 bits of the hash to about -1..1. The same k and seed give the same value, so
  // neighbouring intervals meet without a jump.
  auto at = [seed](int32_t k) { return float(Hash(uint32_t(k) * 0x9E3779B9U ^ seed) & 0xFFFFFF) / float(0x7FFFFF) - 1.0f; };
  float s = f * f * (3 - 2 * f);
  return at(i) + (at(i + 1) - at(i)) * s;
}

}  // namespace

float ImpulseSignal::Envelope(float t) const {
  if (!(duration > 0) || t < 0 || t >= duration) return 0;
  float u = t / duration;
  // A duration of 0.3 s gives a fade-in of 0.02 s, and 0.1 s gives 0.01 s. Noise is generally not
  // zero at t = 0, so without the fade it would start with a jump. Halfway through, the decay is
  // 0.5 · 0.5 = 0.25.
  float attack = std::min(0.02f, 0.1f * duration);
  float fadeIn = t < attack ? t / attack : 1.0f;
  return fadeIn * (1 - u) * (1 - u);
}

Vec3 ImpulseSignal::Evaluate(float t, Vec3 velocity, uint32_t seed) const {
  if (!(duration > 0) || t < 0 || t >= duration) return Vec3(0);
  switch (shape) {
    case ImpulseShape::Bump:
      return velocity * (amplitude * std::sin(PI * t / duration));
    case ImpulseShape::Shake:
      return velocity * (amplitude * Envelope(t) * std::sin(2 * PI * frequency * t));
    case ImpulseShape::Noise: {
      float x = t * frequency;
      Vec3 n{ValueNoise(x, Hash(seed)), ValueNoise(x, Hash(seed + 1)), ValueNoise(x, Hash(seed + 2))};
      return n * (amplitude * math::Magnitude(velocity) * Envelope(t));
    }
  }
  return Vec3(0);
}

void ImpulseSource::Reflect(TypeBuilder<ImpulseSource>& t) {
  t.Field<&ImpulseSource::signal>("signal");
  t.Field<&ImpulseSource::defaultVelocity>("defaultVelocity");
  t.Field<&ImpulseSource::spread>("spread");
  t.Field<&ImpulseSource::channel>("channel");
  t.Field<&ImpulseSource::ignoreTimeScale>("ignoreTimeScale");
  t.Method<&ImpulseSource::GenerateImpulse>("GenerateImpulse");
  t.Method<&ImpulseSource::GenerateImpulseWithForce>("GenerateImpulseWithForce");
}

void ImpulseSource::GenerateImpulse() { GenerateImpulseWithVelocity(defaultVelocity); }

void ImpulseSource::GenerateImpulseWithForce(float force) { GenerateImpulseWithVelocity(defaultVelocity * force); }

void ImpulseSource::GenerateImpulseWithVelocity(Vec3 velocity) { GenerateImpulseAt(transform()->position(), velocity); }

void ImpulseSource::GenerateImpulseAt(Vec3 position, Vec3 velocity) {
  // A NaN or infinity in one component makes the sum non-finite too. Let through, it would reach a
  // listener's position, and subtracting the offset later could not restore that position.
  if (!std::isfinite(velocity.x + velocity.y + velocity.z)) return;
  world().GetSystem<CameraRigSystem>().AddImpulse(signal, velocity, position, spread, channel, ignoreTimeScale);
}

void ImpulseListener::Reflect(TypeBuilder<ImpulseListener>& t) {
  t.Field<&ImpulseListener::gain>("gain");
  t.Field<&ImpulseListener::channelMask>("channelMask");
  t.Field<&ImpulseListener::useCameraSpace>("useCameraSpace");
}

Vec3 ImpulseListener::CurrentOffset() const {
  auto* rig = world().FindSystem<CameraRigSystem>();
  if (!rig) return Vec3(0);
  // The listener's own shake is not part of where it listens from.
  Vec3 where = transform()->position() - appliedOffset;
  Vec3 signal = rig->SampleImpulses(where, channelMask) * gain;
  // Either way the result is in world axes, so it can be added directly to a world position.
  return useCameraSpace ? transform()->rotation() * signal : signal;
}

void ImpulseListener::OnEnable() {
  // The transform holds no shake yet, so the rig's first update must have nothing to take back.
  appliedOffset = Vec3(0);
  world().GetSystem<CameraRigSystem>().Register(this);
}

void ImpulseListener::OnDisable() {
  if (auto* rig = world().FindSystem<CameraRigSystem>()) rig->Unregister(this);
  // Leave the object where it rests, not where the shake had it.
  if (appliedOffset != Vec3(0)) transform()->SetPosition(transform()->position() - appliedOffset);
  appliedOffset = Vec3(0);
}

}  // namespace sm
