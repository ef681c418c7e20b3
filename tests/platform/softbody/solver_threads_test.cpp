// The step gives the same bits on any number of threads: a falling, colliding, settling pile after 600 steps, its
// positions and the reports of a step in the middle (collider contacts, body contacts, counters), with the default
// capacities and with capacities so tight that candidates and reports are dropped.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/platform/softbody/softbody_test_util.h"

namespace sm::softbody::test {
namespace {

struct PileEnd {
  std::vector<glm::vec3> positions;
  std::vector<ContactReport> contacts;
  std::vector<BodyContact> bodyContacts;
  StepStats stats;
};

PileEnd PileAfter600Steps(int threads, SoftBodySolverSettings settings) {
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
  // The reports of the step the commands woke the pile up for (by the end it may sleep again).
  s.Step(STEP, box);
  PileEnd out;
  out.contacts.assign(s.Contacts().begin(), s.Contacts().end());
  out.bodyContacts.assign(s.BodyContacts().begin(), s.BodyContacts().end());
  out.stats = s.LastStepStats();
  StepFor(s, 299, box);
  for (int b = 0; b < s.BodyCount(); ++b) {
    auto p = s.ParticlePositions(s.BodyAt(b));
    out.positions.insert(out.positions.end(), p.begin(), p.end());
  }
  return out;
}

template <class T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

TEST(SoftBodyThreads, EveryThreadCountGivesTheSameBits) {
  SoftBodySolverSettings tight;
  tight.maxParticlePairs = 1500;
  tight.maxContacts = 200;
  // Fewer than the pile's overlapping bounds: on two threads each thread's share alone passes the limit.
  tight.maxBodyPairs = 40;
  const struct {
    const char* name;
    SoftBodySolverSettings settings;
    uint32_t overflow;
  } cases[] = {{"default capacities", {}, OVERFLOW_NONE},
               {"tight capacities", tight, OVERFLOW_PARTICLE_PAIRS | OVERFLOW_BODY_PAIRS | OVERFLOW_CONTACTS}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PileEnd single = PileAfter600Steps(1, c.settings);
    EXPECT_EQ(single.stats.overflow, c.overflow);
    ASSERT_FALSE(single.contacts.empty());
    ASSERT_FALSE(single.bodyContacts.empty());
    for (int threads : {2, 4, 8}) {
      SCOPED_TRACE(testing::Message() << threads << " threads");
      const PileEnd multi = PileAfter600Steps(threads, c.settings);
      EXPECT_TRUE(SameBits(multi.positions, single.positions));
      EXPECT_TRUE(SameBits(multi.contacts, single.contacts));
      EXPECT_TRUE(SameBits(multi.bodyContacts, single.bodyContacts));
      EXPECT_EQ(0, std::memcmp(&multi.stats, &single.stats, sizeof(StepStats)));
    }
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
