/*
 * Emits, moves and retires particles kept in parallel arrays, where the first buffer_.count
 * entries are alive. Play only raises flags; Simulate does the work, first ageing the live
 * particles and then emitting new ones, so a new particle is shown once at its starting state.
 * EnsureCapacity must run before EmitOne, which drops particles when the arrays are full. Stopping
 * ends emission, while live particles go on until their lifetime runs out or Clear is called.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/render/render_scene.h"

namespace sm {

// Sets the real length of the arrays, not just their capacity, because EmitOne writes by index. A
// new per-particle array must be resized here and also copied in the swap-remove in Simulate.
// Shrinking cuts off the particles past the new end.
void ParticleBuffer::Reserve(size_t n) {
  position.resize(n);
  velocity.resize(n);
  startColor.resize(n);
  color.resize(n);
  startSize.resize(n);
  size.resize(n);
  age.resize(n);
  lifetime.resize(n);
  rotation.resize(n);
  spin.resize(n);
  flutter.resize(n);
  count = std::min(count, n);
}

void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& t) {
  t.Field<&ParticleSystem::duration>("duration");
  t.Field<&ParticleSystem::looping>("looping");
  t.Field<&ParticleSystem::playOnAwake>("playOnAwake");
  t.Field<&ParticleSystem::useUnscaledTime>("useUnscaledTime");
  t.Field<&ParticleSystem::maxParticles>("maxParticles");
  t.Field<&ParticleSystem::startLifetime>("startLifetime");
  t.Field<&ParticleSystem::startSpeed>("startSpeed");
  t.Field<&ParticleSystem::startSize>("startSize");
  t.Field<&ParticleSystem::startColor>("startColor");
  t.Field<&ParticleSystem::startColors>("startColors");
  t.Field<&ParticleSystem::gravityModifier>("gravityModifier");
  t.Field<&ParticleSystem::drag>("drag");
  t.Field<&ParticleSystem::startSpin>("startSpin");
  t.Field<&ParticleSystem::burstCount>("burstCount");
  t.Field<&ParticleSystem::rateOverTime>("rateOverTime");
  t.Field<&ParticleSystem::shape>("shape");
  t.Field<&ParticleSystem::shapeRadius>("shapeRadius");
  t.Field<&ParticleSystem::shapeAngle>("shapeAngle");
  t.Field<&ParticleSystem::shapeBoxSize>("shapeBoxSize");
  t.Field<&ParticleSystem::shapeRotation>("shapeRotation");
  t.Field<&ParticleSystem::endSize>("endSize");
  t.Field<&ParticleSystem::fadeStart>("fadeStart");
  t.Field<&ParticleSystem::renderMode>("renderMode");
  t.Field<&ParticleSystem::sortingOrder>("sortingOrder");
}

void ParticleSystem::Awake() {
  buffer_.count = 0;
  playing_ = burstPending_ = awakePlayPending_ = false;
  time_ = emitAccumulator_ = 0;
  // Zero means not seeded yet; Rand01 draws a seed on first use.
  rng_ = 0;
}

void ParticleSystem::OnEnable() {
  RenderScene::Of(world()).Add(this);
  // Decided at the first simulation step, so code that adds the component and then sets its fields (or clones
  // it and changes it) in the same frame gets what it set.
  awakePlayPending_ = true;
}

// Particles and play state are left as they are; only the registration with the scene ends.
void ParticleSystem::OnDisable() { RenderScene::Of(world()).Remove(this); }

float ParticleSystem::Rand01() {
  // The final | 1 keeps the state from being zero, which xorshift could never leave and which
  // would also read as unseeded.
  if (rng_ == 0) rng_ = (uint64_t(Random::Next()) << 32 | Random::Next()) | 1;
  // xorshift64*: cheap, and each system owns its stream so the order of systems does not change their
  // particles.
  rng_ ^= rng_ >> 12;
  rng_ ^= rng_ << 25;
  rng_ ^= rng_ >> 27;
  // Keeps the top 24 bits, which a float holds exactly, so the result can be 0 but never reaches
  // 1.
  return float((rng_ * 2685821657736338717ull) >> 40) / float(1 << 24);
}

void ParticleSystem::Preallocate() { EnsureCapacity(); }

// Picks up a changed maxParticles the next time something is emitted. A negative value counts as
// 0, which makes a system that emits nothing.
void ParticleSystem::EnsureCapacity() {
  size_t cap = size_t(std::max(0, maxParticles));
  if (buffer_.position.size() != cap) buffer_.Reserve(cap);
}

// Does nothing while already playing; to restart, call Stop first. Particles still alive from an
// earlier run are kept.
void ParticleSystem::Play() {
  if (playing_) return;
  EnsureCapacity();
  playing_ = true;
  burstPending_ = true;
  time_ = 0;
  emitAccumulator_ = 0;
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  burstPending_ = false;
  if (clear) Clear();
}

void ParticleSystem::Clear() { buffer_.count = 0; }

// The list has to be emptied, since EmitOne prefers it over the single colour.
void ParticleSystem::SetStartColor(const Color& c) {
  startColor = c;
  startColors.clear();
}

// Works whether or not the system is playing. The transform is read once and shared by the whole
// batch.
void ParticleSystem::Emit(int count) {
  EnsureCapacity();
  Quat shapeRot = transform()->rotation() * math::Euler(shapeRotation);
  Mat4 m = math::TRS(transform()->position(), shapeRot, transform()->lossyScale());
  for (int i = 0; i < count; ++i) EmitOne(m, shapeRot);
}

void ParticleSystem::EmitOne(const Mat4& shapeToWorld, const Quat& shapeRot) {
  ParticleBuffer& b = buffer_;
  if (b.count >= b.position.size()) return;
  size_t i = b.count++;
  // A random direction: uniform on the sphere.
  float z = Rand01() * 2 - 1, a = Rand01() * 2 * PI, r = std::sqrt(std::max(0.0f, 1 - z * z));
  Vec3 dir(r * std::cos(a), r * std::sin(a), z);
  Vec3 local(0);
  switch (shape) {
    case ParticleShape::Sphere:
      // The cube root keeps the density even through the volume: a draw of 0.5 lands at 0.79 of
      // the radius, and half the ball's volume lies inside that. Flat shapes use a square root for
      // the same reason.
      local = dir * shapeRadius * std::cbrt(Rand01());
      break;
    case ParticleShape::Hemisphere:
      dir.z = std::abs(dir.z);
      local = dir * shapeRadius * std::cbrt(Rand01());
      break;
    case ParticleShape::Cone: {
      float rr = shapeRadius * std::sqrt(Rand01()), aa = Rand01() * 2 * PI;
      Vec2 p(std::cos(aa), std::sin(aa));
      local = Vec3(p * rr, 0);
      // Directions spread out with the distance from the axis, up to the cone angle at the rim.
      float spread =
          std::tan(math::Clamp(shapeAngle, 0, 89) * DEG2RAD) * (shapeRadius > 0 ? rr / shapeRadius : 1);
      dir = math::SafeNormalize(Vec3(p * spread, 1));
      break;
    }
    case ParticleShape::Circle: {
      float aa = Rand01() * 2 * PI;
      dir = Vec3(std::cos(aa), std::sin(aa), 0);
      local = dir * shapeRadius * std::sqrt(Rand01());
      break;
    }
    case ParticleShape::Box:
      local = (Vec3(Rand01(), Rand01(), Rand01()) - 0.5f) * shapeBoxSize;
      dir = math::FORWARD;
      break;
  }
  b.position[i] = Vec3(shapeToWorld * Vec4(local, 1));
  // Only the rotation is applied, so the object's scale moves the starting points but does not
  // change the speed.
  b.velocity[i] = (shapeRot * dir) * RandRange(startSpeed);
  Color c = startColor;
  if (!startColors.empty())
    c = startColors[std::min(startColors.size() - 1, size_t(Rand01() * float(startColors.size())))];
  b.startColor[i] = c;
  b.color[i] = c;
  b.startSize[i] = RandRange(startSize);
  b.size[i] = b.startSize[i];
  b.age[i] = 0;
  // The lower limit keeps the division by lifetime in Simulate away from zero.
  b.lifetime[i] = std::max(1e-3f, RandRange(startLifetime));
  b.rotation[i] = Rand01() * 2 * PI;
  b.spin[i] = RandRange(startSpin) * DEG2RAD * (Rand01() < 0.5f ? -1.0f : 1.0f);
  b.flutter[i] = Rand01() * 2 * PI;
}

void ParticleSystem::Simulate(float dt) {
  if (awakePlayPending_) {
    awakePlayPending_ = false;
    if (playOnAwake) Play();
  }
  ParticleBuffer& b = buffer_;
  Vec3 g(0, -9.81f * gravityModifier, 0);
  // Exponential damping does not depend on the step length: two steps of 0.05 slow a particle by
  // the same factor as one of 0.1.
  float damp = drag > 0 ? std::exp(-drag * dt) : 1.0f;
  for (size_t i = 0; i < b.count;) {
    b.age[i] += dt;
    if (b.age[i] >= b.lifetime[i]) {
      // Swap-remove: the last live particle takes this slot.
      size_t last = --b.count;
      if (i != last) {
        b.position[i] = b.position[last];
        b.velocity[i] = b.velocity[last];
        b.startColor[i] = b.startColor[last];
        b.color[i] = b.color[last];
        b.startSize[i] = b.startSize[last];
        b.size[i] = b.size[last];
        b.age[i] = b.age[last];
        b.lifetime[i] = b.lifetime[last];
        b.rotation[i] = b.rotation[last];
        b.spin[i] = b.spin[last];
        b.flutter[i] = b.flutter[last];
      }
      // i is not advanced, so the particle just moved into this slot is updated too.
      continue;
    }
    b.velocity[i] = (b.velocity[i] + g * dt) * damp;
    b.position[i] += b.velocity[i] * dt;
    b.rotation[i] += b.spin[i] * dt;
    b.flutter[i] += 9.0f * dt;
    float t = b.age[i] / b.lifetime[i];
    b.size[i] = b.startSize[i] * math::LerpUnclamped(1, endSize, t);
    Color c = b.startColor[i];
    // With fadeStart 0.8 and t at 0.9 the factor is 1 - 0.1 / 0.2 = 0.5. A fadeStart of 1 or more
    // turns fading off and avoids dividing by zero.
    if (fadeStart < 1 && t > fadeStart) c.a *= 1 - (t - fadeStart) / (1 - fadeStart);
    b.color[i] = c;
    ++i;
  }

  if (!playing_) return;
  EnsureCapacity();
  Quat shapeRot = transform()->rotation() * math::Euler(shapeRotation);
  Mat4 m = math::TRS(transform()->position(), shapeRot, transform()->lossyScale());
  if (burstPending_) {
    burstPending_ = false;
    for (int k = 0; k < burstCount; ++k) EmitOne(m, shapeRot);
  }
  if (rateOverTime > 0) {
    // The fraction left over is carried to the next step: a rate of 10 at 60 steps a second adds
    // about 0.17 each time, so a particle appears roughly every sixth step.
    emitAccumulator_ += rateOverTime * dt;
    while (emitAccumulator_ >= 1) {
      emitAccumulator_ -= 1;
      EmitOne(m, shapeRot);
    }
  }
  time_ += dt;
  if (time_ >= duration) {
    if (looping) {
      // Subtracting keeps the overshoot, so 0.41 with a duration of 0.4 continues from 0.01 and
      // loops do not drift. The new burst comes out in the next step.
      time_ -= std::max(duration, 1e-3f);
      burstPending_ = true;
    } else {
      playing_ = false;
    }
  }
}

}  // namespace sm
