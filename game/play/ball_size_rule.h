#pragma once
/// How big a ball of each size step is. The ball templates (content/templates/balls/) write the radii out as numbers,
/// because content cannot compute; the play content check holds every template to this rule, so the rule lives here
/// only and a template that drifts from it fails `softmerge --check-content`.

namespace sm {

/// Body radius of a ball of size step `ballSize` (1 = the number 2), world units: 0.30 × 1.08^(ballSize − 1). The
/// growth is gentle so that the tray holds 30+ small balls and a big ball still feels like an achievement.
[[nodiscard]] float BallRadiusOfSize(int ballSize);

/// Contact-sphere radius over body radius. A little above 1, so that two balls resting against each other overlap
/// their contact spheres and meet.
inline constexpr float CONTACT_SPHERE_FACTOR = 1.04f;

/// How far a template's radius may sit from the rule (world units): templates write radii to four decimals.
inline constexpr float BALL_RADIUS_TOLERANCE = 5e-4f;

}  // namespace sm
