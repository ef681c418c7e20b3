#pragma once
/// The benchmark scene shared by both solvers: balls of radius 0.5 dropped from random, non-overlapping positions
/// into a static open box (floor and four walls), 6 x 10 x 6 units inside, stepped at 60 Hz.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace sm::softbody::bench {

inline constexpr float BALL_RADIUS = 0.5f;
inline constexpr float BOX_HALF_WIDTH = 3.0f;   // inner half size in x and z
inline constexpr float BOX_HEIGHT = 10.0f;      // wall height above the floor (floor top at y = 0)
inline constexpr float WALL_THICKNESS = 0.5f;
inline constexpr float STEP = 1.0f / 60.0f;

/// One static box of the scene: centre and half extents (axis aligned).
struct SceneBox {
  glm::vec3 centre;
  glm::vec3 halfExtents;
};

/// The floor and the four walls.
[[nodiscard]] std::vector<SceneBox> SceneBoxes();

/// `count` ball centres, seeded, at least 1.05 diameters apart, inside the box's footprint, from y = 1 upwards.
[[nodiscard]] std::vector<glm::vec3> DropPositions(int count, uint32_t seed);

/// Figures of one run, as printed in the table.
struct PileResult {
  double msPerStep = 0;        // mean over the measured steps
  int measuredFrom = 121, measuredTo = 600;
  double minVolumeRatio = 0;   // smallest ball volume / rest volume at the end
  double meanCentreSpeed = 0;  // mean speed of the ball centres at the end, units/s
  double allocationsPerStep = 0;
  bool complete = true;        // false when the run stopped early (timing only)
};

/// Runs the Bullet soft-body pile for `steps` steps (timing steps 121..steps).
[[nodiscard]] PileResult RunBulletPile(int count, int steps);

}  // namespace sm::softbody::bench
