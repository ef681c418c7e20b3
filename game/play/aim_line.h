#pragma once
/// AimLine: the launcher's dashed aim line, drawn with a vector-shape line whose points are world coordinates (its
/// object sits at the world origin without rotation or scale). The dashes crawl along it, its length follows the aim
/// with critically damped smoothing while its start stays on the launcher, it takes the next ball's colour, and it
/// flashes white and vanishes when a ball is fired.
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace sm {

class LineShape;

class AimLine : public Component {
  SM_COMPONENT(AimLine, Component)
  static void Reflect(TypeBuilder<AimLine>& t);

  Ref<LineShape> line;        // the drawn line (world-space points)
  Vec3 origin{0};             // start of the line, written by the launcher each frame (world)
  Vec3 aimPos{0};             // aim point, written by the launcher each frame (world)
  float dashOffsetTime = 1;   // seconds for the dashes to crawl one dash period
  float smoothTime = 0.1f;    // seconds: smoothing time of the length
  float length = 0;           // the shown length, units
  float lengthDampVel = 0;    // smoothing velocity of the length, units/s

  /// Unit vector from origin to aimPos (zero when they coincide).
  [[nodiscard]] Vec3 direction() const { return math::SafeNormalize(aimPos - origin); }
  /// Distance from origin to aimPos.
  [[nodiscard]] float targetLength() const { return math::Magnitude(aimPos - origin); }

  /// Activates the line, resumes following the aim and tweens its colour to `color` over 0.4 s.
  void Show(Color color);
  /// Stops following the aim, flashes white twice (0.08 s per pass) and fades out at 0.4 s.
  void Blink();
  /// Deactivates the line's object.
  void Hide();

  void Start() override;
  void Update() override;
};

}  // namespace sm
