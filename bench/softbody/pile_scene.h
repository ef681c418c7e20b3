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
inline constexpr int PILE_STEPS = 600;          // 10 s
inline constexpr int AWAKE_FROM = 121;          // first timed step of the awake figure: the drop is over
inline constexpr int SETTLED_FROM = 421;        // first timed step of the settled figure: 7 s, past the 6 s to sleep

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
  double msAwake = 0;          // mean ms per step over steps AWAKE_FROM..measuredTo
  double msSettled = 0;        // mean ms per step over steps SETTLED_FROM..measuredTo (0 when the run stopped earlier)
  int measuredTo = PILE_STEPS;
  double minVolumeRatio = 0;   // smallest ball volume / rest volume at the end
  double meanCentreSpeed = 0;  // mean speed of the ball centres at the end, units/s
  double allocationsPerStep = 0;
  int awakeAtEnd = 0;          // bodies still simulated in the last step
  [[nodiscard]] bool complete() const { return measuredTo == PILE_STEPS; }
};

/// Accumulates step times into the awake and settled windows.
struct StepTimer {
  double awake = 0, settled = 0;
  int awakeSteps = 0, settledSteps = 0;
  void Add(int step, double ms) {
    if (step >= AWAKE_FROM) awake += ms, ++awakeSteps;
    if (step >= SETTLED_FROM) settled += ms, ++settledSteps;
  }
  void Into(PileResult& r) const {
    r.msAwake = awakeSteps ? awake / awakeSteps : 0;
    r.msSettled = settledSteps ? settled / settledSteps : 0;
  }
};

/// Runs the Bullet soft-body pile for `steps` steps (Bullet's soft bodies never sleep).
[[nodiscard]] PileResult RunBulletPile(int count, int steps);

}  // namespace sm::softbody::bench
