#pragma once
/// Particle systems: bursts and streams of small sprites with a lifetime, speed, size, colour and gravity.
///
/// Particles live in world space in flat arrays of fixed capacity (maxParticles, sized when the system
/// plays). Play() starts the system; its burst is emitted at the next simulation step (the Render phase of
/// the frame), so code that clones a system and then sets its start colour in the same frame sees every
/// particle in that colour. playOnAwake is looked at in that same step, after everything the enabling frame's
/// code did. Emission shapes point along the local +z axis (turned by shapeRotation, then by the transform).
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace sm {

enum class ParticleShape : uint8_t { Sphere, Hemisphere, Cone, Circle, Box };
template <>
struct EnumNames<ParticleShape> {
  static constexpr EnumItem items[] = {
      {"Sphere", 0}, {"Hemisphere", 1}, {"Cone", 2}, {"Circle", 3}, {"Box", 4}};
  static constexpr bool flags = false;
};

/// Billboard: round soft dots. Confetti: small paper rectangles that spin and flutter.
enum class ParticleRenderMode : uint8_t { Billboard, Confetti };
template <>
struct EnumNames<ParticleRenderMode> {
  static constexpr EnumItem items[] = {{"Billboard", 0}, {"Confetti", 1}};
  static constexpr bool flags = false;
};

/// The live particles, index for index across the arrays (only the first `count` are alive).
struct ParticleBuffer {
  size_t count = 0;
  std::vector<Vec3> position;  // world
  std::vector<Vec3> velocity;  // world units per second
  std::vector<Color> startColor;
  std::vector<Color> color;  // after fading
  std::vector<float> startSize;
  std::vector<float> size;      // world units, after size over lifetime
  std::vector<float> age;       // seconds
  std::vector<float> lifetime;  // seconds
  std::vector<float> rotation;  // radians (in the view plane)
  std::vector<float> spin;      // radians per second
  std::vector<float> flutter;   // phase of the confetti flip, radians
  void Reserve(size_t n);
};

class ParticleSystem final : public Component {
  SM_COMPONENT(ParticleSystem, Component)
  static void Reflect(TypeBuilder<ParticleSystem>& t);

  // Main
  float duration = 1;       // seconds of emission per cycle
  bool looping = false;     // starts a new cycle after `duration`
  bool playOnAwake = true;  // plays from the first frame after it is enabled
  bool useUnscaledTime = false;
  int maxParticles = 200;      // capacity; further particles are not emitted
  Vec2 startLifetime{1, 1};    // seconds, (low, high)
  Vec2 startSpeed{5, 5};       // units per second, (low, high)
  Vec2 startSize{0.2f, 0.2f};  // world units, (low, high)
  Color startColor = Color::White();
  std::vector<Color> startColors;  // when not empty, each particle takes one of these at random
  float gravityModifier = 0;       // multiples of 9.81 units/s^2 downwards
  float drag = 0;                  // velocity damping per second
  Vec2 startSpin{0, 0};            // degrees per second, (low, high), random sign
  // Emission
  int burstCount = 10;     // particles emitted at the start of each cycle
  float rateOverTime = 0;  // particles per second during the cycle
  // Shape
  ParticleShape shape = ParticleShape::Sphere;
  float shapeRadius = 0.5f;  // sphere, hemisphere, cone base and circle
  float shapeAngle = 25;     // cone half angle, degrees
  Vec3 shapeBoxSize{1, 1, 1};
  Vec3 shapeRotation{0, 0, 0};  // Euler degrees applied to the shape before the transform
  // Over lifetime
  float endSize = 1;       // size multiplier reached at the end of life
  float fadeStart = 0.6f;  // fraction of life after which alpha fades to 0 (1: no fade)
  // Drawing
  ParticleRenderMode renderMode = ParticleRenderMode::Billboard;
  int sortingOrder = 0;

  /// Starts emitting (a new cycle at time 0); does nothing while already playing.
  void Play();
  /// Stops emitting; live particles finish their lives. `clear` also removes them.
  void Stop(bool clear = false);
  /// Removes every live particle (emission state unchanged).
  void Clear();
  /// Emits `count` particles at once (up to the capacity), playing or not.
  void Emit(int count);
  /// Sets one constant start colour (clears `startColors`).
  void SetStartColor(const Color& c);

  [[nodiscard]] bool isPlaying() const { return playing_; }
  /// Playing or with live particles.
  [[nodiscard]] bool isAlive() const { return playing_ || buffer_.count > 0; }
  [[nodiscard]] int particleCount() const { return int(buffer_.count); }
  /// Seconds into the current cycle.
  [[nodiscard]] float time() const { return time_; }
  [[nodiscard]] const ParticleBuffer& particles() const { return buffer_; }

  /// Advances by `dt` seconds: ages, moves and removes particles, then emits (pending burst, rate). Run by
  /// the render scene each frame; no allocation.
  void Simulate(float dt);

  /// Starts as a fresh clone does (no particles, stopped, a new random stream); a clone reused by World::Spawn keeps
  /// only its buffers' capacity.
  void Awake() override;
  void OnEnable() override;
  /// Sizes the particle buffer for `maxParticles`, as the first Play would.
  void Preallocate() override;
  /// The same for a system already in the scene (an effect that first plays in the middle of play).
  void ReserveParticles() { EnsureCapacity(); }
  void OnDisable() override;

 private:
  void EnsureCapacity();
  void EmitOne(const Mat4& shapeToWorld, const Quat& shapeRot);
  [[nodiscard]] float Rand01();
  [[nodiscard]] float RandRange(Vec2 r) { return r.x + (r.y - r.x) * Rand01(); }

  ParticleBuffer buffer_;
  bool playing_ = false;
  bool burstPending_ = false;
  bool awakePlayPending_ = false;
  float time_ = 0;
  float emitAccumulator_ = 0;
  uint64_t rng_ = 0;  // 0: seed from the shared generator on first use
};

}  // namespace sm
