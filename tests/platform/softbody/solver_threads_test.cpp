// The step gives the same bits on any number of threads: a falling, colliding, settling pile after 600 steps. 64
// balls are split 2, 4 and 5 ways (the least a thread is given is 12 bodies).
#include <gtest/gtest.h>

#include <cstring>

#include "tests/platform/softbody/softbody_test_util.h"

namespace sm::softbody::test {
namespace {

std::vector<glm::vec3> PileAfter600Steps(int threads) {
  SoftBodySolverSettings settings;
  settings.threads = threads;
  SoftBodySolver s(settings);
  EXPECT_EQ(s.Threads(), threads);
  const std::vector<Collider> box = OpenBox(1.6f, 12);
  std::mt19937 rng(21);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  for (int k = 0; k < 64; ++k) {
    BodyDef def;
    def.position = {u(rng), 0.6f + 0.55f * float(k), u(rng)};
    def.rotation = glm::normalize(glm::quat(u(rng), u(rng), u(rng), u(rng)));
    def.phase = k + 1;
    EXPECT_FALSE(s.CreateBody({}, def).IsNull());
  }
  StepFor(s, 300, box);
  // Commands between steps, a removal and a wake, on the way.
  s.AddVelocity(s.BodyAt(7), {3, 4, 0});
  s.RemoveBody(s.BodyAt(12));
  StepFor(s, 300, box);
  std::vector<glm::vec3> out;
  for (int b = 0; b < s.BodyCount(); ++b) {
    auto p = s.ParticlePositions(s.BodyAt(b));
    out.insert(out.end(), p.begin(), p.end());
  }
  return out;
}

TEST(SoftBodyThreads, EveryThreadCountGivesTheSameBits) {
  const std::vector<glm::vec3> single = PileAfter600Steps(1);
  for (int threads : {2, 4, 8}) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    const std::vector<glm::vec3> multi = PileAfter600Steps(threads);
    ASSERT_EQ(multi.size(), single.size());
    EXPECT_EQ(0, std::memcmp(multi.data(), single.data(), single.size() * sizeof(glm::vec3)));
  }
}

TEST(SoftBodyThreads, ThreadSettingResolves) {
  SoftBodySolverSettings automatic;
  EXPECT_GE(SoftBodySolver(automatic).Threads(), 1);
  EXPECT_LE(SoftBodySolver(automatic).Threads(), 8) << "the hardware's, capped at 8";
  CaptureLog log;
  SoftBodySolverSettings bad;
  bad.threads = -3;
  EXPECT_EQ(SoftBodySolver(bad).Settings().threads, 0);
  EXPECT_EQ(log.Count("setting threads is invalid"), 1);
}

}  // namespace
}  // namespace sm::softbody::test
