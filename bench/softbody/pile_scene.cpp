/*
 * Makes the walls and the starting positions of the pile from the header's constants, a count and
 * a seed.
 */
#include "bench/softbody/pile_scene.h"

#include <random>

namespace sm::softbody::bench {

std::vector<SceneBox> SceneBoxes() {
  const float w = BOX_HALF_WIDTH, t = WALL_THICKNESS, h = BOX_HEIGHT;
  // The x walls run the full outer depth (3.5) and the z walls just the inner width (3), so the
  // corners are filled without overlap.
  return {
      {{0, -t * 0.5f, 0}, {w + t, t * 0.5f, w + t}},        // floor
      {{-w - t * 0.5f, h * 0.5f, 0}, {t * 0.5f, h * 0.5f, w + t}},
      {{w + t * 0.5f, h * 0.5f, 0}, {t * 0.5f, h * 0.5f, w + t}},
      {{0, h * 0.5f, -w - t * 0.5f}, {w, h * 0.5f, t * 0.5f}},
      {{0, h * 0.5f, w + t * 0.5f}, {w, h * 0.5f, t * 0.5f}},
  };
}

std::vector<glm::vec3> DropPositions(int count, uint32_t seed) {
  std::mt19937 rng(seed);
  // Centres stay within 2.45 of the middle, 0.05 clear of the walls.
  const float margin = BALL_RADIUS * 1.1f;
  std::uniform_real_distribution<float> xz(-BOX_HALF_WIDTH + margin, BOX_HALF_WIDTH - margin);
  std::vector<glm::vec3> out;
  const float minDist = 2.1f * BALL_RADIUS;
  float top = 1.0f + 2.0f * BALL_RADIUS;
  while (int(out.size()) < count) {
    // Fill a slab upwards: try a few times at this height, then move the slab up.
    bool placed = false;
    for (int attempt = 0; attempt < 60 && !placed; ++attempt) {
      std::uniform_real_distribution<float> y(top - 2.0f * BALL_RADIUS, top);
      glm::vec3 p(xz(rng), y(rng), xz(rng));
      bool ok = true;
      for (const glm::vec3& q : out) {
        if (glm::length(p - q) < minDist) {
          ok = false;
          break;
        }
      }
      if (ok) out.push_back(p), placed = true;
    }
    // The slab first spans y = 1 to 2 and rises by 0.125 after 60 failed tries, so space is always
    // found in the end.
    if (!placed) top += 0.25f * BALL_RADIUS;
  }
  return out;
}

}  // namespace sm::softbody::bench
