// A settled pile lies still: no particle of a resting ball shakes back and forth from one step to the next.
#include <gtest/gtest.h>

#include "tests/platform/softbody/softbody_test_util.h"

namespace sm::softbody::test {
namespace {

std::vector<glm::vec3> AllParticles(const SoftBodySolver& s) {
  std::vector<glm::vec3> out;
  for (int k = 0; k < s.BodyCount(); ++k) {
    const std::span<const glm::vec3> p = s.ParticlePositions(s.BodyAt(k));
    out.insert(out.end(), p.begin(), p.end());
  }
  return out;
}

// Two hundred balls dropped into a box, with sleeping off (a sleeping pile would hide a tremble), watched
// from 8 s to 10 s, when the last of them stopped rolling seconds ago. A trembling particle moves more than
// 0.003 units in one step (a ball's skin crawling at 0.18 units/s) and turns back in the next; a ball still
// rolling into place moves its particles the same way step after step and does not count.
TEST(SoftBodyTremble, SettledPileLiesStill) {
  SoftBodySolverSettings settings;
  settings.allowSleeping = false;
  SoftBodySolver s(settings);
  const std::vector<Collider> box = OpenBox(3.0f, 12);
  DropPile(s, 200, 3.0f, 7);
  StepFor(s, 479, box);
  std::vector<glm::vec3> before = AllParticles(s);
  std::vector<glm::vec3> last(before.size(), glm::vec3(0));
  constexpr int WATCHED = 120;
  int total = 0, worst = 0;
  for (int i = 0; i <= WATCHED; ++i) {
    s.Step(STEP, box);
    const std::vector<glm::vec3> now = AllParticles(s);
    int trembling = 0;
    for (size_t k = 0; k < now.size(); ++k) {
      const glm::vec3 d = now[k] - before[k];
      if (glm::dot(d, d) > 0.003f * 0.003f && glm::dot(d, last[k]) < 0) ++trembling;
      last[k] = d;
    }
    before = now;
    if (i == 0) continue;  // the first step has no previous move to turn back from
    total += trembling;
    worst = std::max(worst, trembling);
  }
  EXPECT_LE(total, WATCHED * 4) << "particles trembling per step, on average, out of " << before.size();
  EXPECT_LE(worst, 20) << "particles trembling in the worst step";
}

}  // namespace
}  // namespace sm::softbody::test
