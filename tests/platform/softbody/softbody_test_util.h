#pragma once
// Shared scenes and measurements for the soft-body tests.
#include <algorithm>
#include <cmath>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "platform/softbody/soft_body_log.h"
#include "platform/softbody/soft_body_solver.h"

namespace sm::softbody::test {

inline constexpr float STEP = 1.0f / 60.0f;

inline Collider Box(uint32_t id, glm::vec3 centre, glm::vec3 halfExtents, glm::quat rotation = {1, 0, 0, 0}) {
  Collider c;
  c.id = id;
  c.shape = ColliderShape::Box;
  c.position = centre;
  c.halfExtents = halfExtents;
  c.rotation = rotation;
  return c;
}

/// A floor box whose top face is at y = 0.
inline Collider Floor(uint32_t id = 1) { return Box(id, {0, -0.5f, 0}, {50, 0.5f, 50}); }

/// An open box: floor top at y = 0, inner half width `hw`, walls `height` tall and 0.2 thick.
inline std::vector<Collider> OpenBox(float hw, float height) {
  return {Box(1, {0, -0.25f, 0}, {hw + 0.25f, 0.25f, hw + 0.25f}),
          Box(2, {-hw - 0.1f, height / 2, 0}, {0.1f, height / 2, hw}),
          Box(3, {hw + 0.1f, height / 2, 0}, {0.1f, height / 2, hw}),
          Box(4, {0, height / 2, -hw - 0.1f}, {hw, height / 2, 0.1f}),
          Box(5, {0, height / 2, hw + 0.1f}, {hw, height / 2, 0.1f})};
}

inline void StepFor(SoftBodySolver& s, int steps, std::span<const Collider> colliders) {
  for (int i = 0; i < steps; ++i) s.Step(STEP, colliders);
}

/// Steps until `id` sleeps, at most `maxSteps`; returns the steps taken (maxSteps + 1 if it never slept).
inline int StepUntilAsleep(SoftBodySolver& s, BodyId id, int maxSteps, std::span<const Collider> colliders) {
  for (int i = 1; i <= maxSteps; ++i) {
    s.Step(STEP, colliders);
    if (s.IsSleeping(id)) return i;
  }
  return maxSteps + 1;
}

/// Balls of radius 0.5 in seeded, non-overlapping spots of an open box `hw` wide, filled in layers from y = 1.
inline std::vector<BodyId> DropPile(SoftBodySolver& s, int count, float hw, uint32_t seed,
                                    const BallBlueprint& blueprint = {}) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> xz(-hw + 0.55f, hw - 0.55f);
  std::vector<glm::vec3> spots;
  float top = 2.0f;
  while (int(spots.size()) < count) {
    bool placed = false;
    for (int attempt = 0; attempt < 60 && !placed; ++attempt) {
      const glm::vec3 p(xz(rng), std::uniform_real_distribution<float>(top - 1.0f, top)(rng), xz(rng));
      placed = std::all_of(spots.begin(), spots.end(), [&](glm::vec3 q) { return glm::length(p - q) >= 1.05f; });
      if (placed) spots.push_back(p);
    }
    if (!placed) top += 0.125f;
  }
  std::vector<BodyId> ids;
  int phase = 1;
  for (glm::vec3 p : spots) {
    BodyDef def;
    def.position = p;
    def.phase = phase++;
    ids.push_back(s.CreateBody(blueprint, def));
  }
  return ids;
}

/// Thirty balls of radius 0.5 set down loosely in layers of nine, as a level's tray fills up: a pile that only
/// has to settle (in an open box 1.55 wide).
inline std::vector<BodyId> LevelPile(SoftBodySolver& s, uint32_t seed, const BallBlueprint& blueprint = {}) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> jitter(-0.03f, 0.03f);
  std::vector<BodyId> ids;
  for (int k = 0; k < 30; ++k) {
    const int layer = k / 9, cell = k % 9;
    BodyDef def;
    def.position = {float(cell % 3 - 1) * 1.02f + jitter(rng), 0.55f + 1.1f * float(layer),
                    float(cell / 3 - 1) * 1.02f + jitter(rng)};
    def.phase = k + 1;
    ids.push_back(s.CreateBody(blueprint, def));
  }
  return ids;
}

/// Deepest overlap between particle spheres of different bodies (units; 0 when none touch).
inline float MaxInterpenetration(const SoftBodySolver& s) {
  float worst = 0;
  for (int a = 0; a < s.BodyCount(); ++a) {
    for (int b = a + 1; b < s.BodyCount(); ++b) {
      const BodyId ia = s.BodyAt(a), ib = s.BodyAt(b);
      if (glm::length(s.CenterOfMass(ia) - s.CenterOfMass(ib)) > 2.5f) continue;
      const float rs = s.ParticleRadius(ia) + s.ParticleRadius(ib);
      for (const glm::vec3& x : s.ParticlePositions(ia)) {
        for (const glm::vec3& y : s.ParticlePositions(ib)) worst = std::max(worst, rs - glm::length(x - y));
      }
    }
  }
  return worst;
}

/// Collects the solver's log lines while alive.
class CaptureLog {
 public:
  CaptureLog() {
    lines().clear();
    SetLogSink([](const char* line) { lines().emplace_back(line); });
  }
  ~CaptureLog() { SetLogSink(nullptr); }
  [[nodiscard]] int Count(const std::string& needle) const {
    return int(std::count_if(lines().begin(), lines().end(),
                             [&](const std::string& l) { return l.find(needle) != std::string::npos; }));
  }
  static std::vector<std::string>& lines() {
    static std::vector<std::string> l;
    return l;
  }
};

}  // namespace sm::softbody::test
