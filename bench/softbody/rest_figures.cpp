// How balls come to rest: the steepest slope a still ball holds on, how fast a ball goes down steeper ones, and how
// soon the piles of the rest test fall asleep. Prints a table; no Google Benchmark cases.
//   softbody_rest_figures [--threads N] [--seeds N] [--first-seed S] [--no-piles] [--no-slopes] [--trace] [--rolling R] [--friction F] [--damping D] [--pile level|drop] [--max-pairs N] [--watch level|drop SEED]
// The piles are the rest test's own scenes (tests/platform/softbody/softbody_test_util.h), so the figures and the
// test's bounds speak of the same thing.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/platform/softbody/softbody_test_util.h"

namespace sm::softbody::bench {
namespace {

using test::STEP;

struct Ball {
  const char* name;
  BallBlueprint blueprint;
};

float gRolling = -1;  // --rolling: the balls' rollingResistance instead of their own
float gFriction = -1;  // --friction: the balls' friction instead of their own
float gDamping = -1;  // --damping: the balls' deformation damping instead of their own
int gMaxPairs = 0;    // --max-pairs: the solver's maxParticlePairs instead of its default
int gPeakPairs = 0;   // the most particle pair candidates of a step in the last pile run
bool gOverflowed = false;  // whether the last pile run hit a capacity limit
int gPiles = 3;  // --pile level|drop: bit 0 the level pile, bit 1 the drop

SoftBodySolverSettings PileSettings(int threads) {
  SoftBodySolverSettings settings;
  settings.threads = threads;
  if (gMaxPairs > 0) settings.maxParticlePairs = gMaxPairs;
  return settings;
}

// The command line's --rolling, --friction and --damping over a ball's own settings.
BallBlueprint Overridden(BallBlueprint b) {
  if (gRolling >= 0) b.rollingResistance = gRolling;
  if (gFriction >= 0) b.friction = gFriction;
  if (gDamping >= 0) b.damping = gDamping;
  return b;
}

std::vector<Ball> Balls() {
  // The game's ball as content/templates/balls/ball.json makes it.
  BallBlueprint game;
  game.radius = 0.3f;
  game.particleCount = 64;
  game.stiffness = 16;
  game.damping = 40;
  game.friction = 0.45f;
  game.angularDamping = 3;
  return {{"default ball (r 0.5, 128 particles)", Overridden({})},
          {"game ball (r 0.3, 64 particles)", Overridden(game)}};
}

struct SlopeRun {
  float speedAt1 = 0;  // units/s along the slope, 1 s after the ball was set down
  float speedAt3 = 0;
  float creep = 0;     // units the centre went from 1 s to 3 s
};

// A ball set down at rest on a slope `degrees` steep (a floor box turned about z), sleeping off.
SlopeRun RunSlope(const BallBlueprint& bp, float degrees, int threads) {
  SoftBodySolverSettings settings;
  settings.allowSleeping = false;
  settings.threads = threads;
  SoftBodySolver s(settings);
  const float a = glm::radians(degrees);
  const glm::quat tilt = glm::angleAxis(a, glm::vec3(0, 0, 1));
  const glm::vec3 normal = tilt * glm::vec3(0, 1, 0);
  const Collider slope = test::Box(1, tilt * glm::vec3(0, -0.5f, 0), {200, 0.5f, 5}, tilt);
  BodyDef def;
  def.position = normal * (bp.radius * 1.01f);
  def.rotation = tilt;
  const BodyId id = s.CreateBody(bp, def);
  SlopeRun r;
  glm::vec3 at1(0);
  const glm::vec3 down = tilt * glm::vec3(-1, 0, 0);
  for (int i = 1; i <= 180; ++i) {
    s.Step(STEP, std::span(&slope, 1));
    if (i == 60) {
      at1 = s.CenterOfMass(id);
      r.speedAt1 = glm::dot(s.LinearVelocity(id), down);
    }
  }
  r.speedAt3 = glm::dot(s.LinearVelocity(id), down);
  r.creep = glm::dot(s.CenterOfMass(id) - at1, down);
  return r;
}

// The slope at which a ball that lay still on a level floor starts to roll when the floor is tilted slowly (1 degree
// a second about a line through the contact), sleeping off: the first angle at which it goes down the slope faster
// than `speed` relative to the floor, or 90 when it never does.
float HoldAngle(const BallBlueprint& bp, int threads, float speed, bool trace) {
  SoftBodySolverSettings settings;
  settings.allowSleeping = false;
  settings.threads = threads;
  SoftBodySolver s(settings);
  BodyDef def;
  def.position = {0, bp.radius * 1.01f, 0};
  const BodyId id = s.CreateBody(bp, def);
  constexpr int SETTLE = 120;
  int faster = 0;
  for (int i = 0; i < SETTLE + 60 * 60; ++i) {
    const float degrees = i < SETTLE ? 0.0f : float(i - SETTLE) * STEP;
    const glm::quat tilt = glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1));
    const Collider slope = test::Box(1, tilt * glm::vec3(0, -0.5f, 0), {200, 0.5f, 5}, tilt);
    s.Step(STEP, std::span(&slope, 1));
    // Relative to the floor, which carries a ball that holds on round with it.
    const glm::vec3 carried = glm::cross(glm::vec3(0, 0, glm::radians(1.0f)), s.CenterOfMass(id));
    const float v = glm::dot(s.LinearVelocity(id) - (i < SETTLE ? glm::vec3(0) : carried), tilt * glm::vec3(-1, 0, 0));
    if (trace && i % 30 == 0) std::printf("      %5.1f deg  v %.4f\n", double(degrees), double(v));
    // A quarter second above it: the settling wobble of a ball just set down is not a roll.
    faster = i >= SETTLE && v > speed ? faster + 1 : 0;
    if (faster == 15) return degrees;
  }
  return 90.0f;
}

void PrintSlopes(int threads, bool trace) {
  std::printf("Slopes (sleeping off; speed along the slope, units/s)\n");
  for (const Ball& ball : Balls()) {
    // Set down at rest, held: it goes less than 0.05 units (a creep of 0.025 u/s, half the sleep speed) from 1 s to
    // 3 s after landing.
    float setDown = 0;
    for (float deg = 0.5f; deg <= 45.0f; deg += 0.5f) {
      if (std::fabs(RunSlope(ball.blueprint, deg, threads).creep) > 0.05f) break;
      setDown = deg;
    }
    std::printf("  %s\n    holds still when set down on slopes up to %.1f deg; lying still, starts to roll as its "
                "floor tilts past %.1f deg (0.05 u/s)\n",
                ball.name, double(setDown), double(HoldAngle(ball.blueprint, threads, 0.05f, trace)));
    std::printf("    set down at rest on a slope: %6s %10s %10s %14s\n", "slope", "v at 1 s", "v at 3 s", "went 1..3 s");
    for (float deg : {4.0f, 6.0f, 8.0f, 10.0f, 15.0f, 20.0f, 30.0f}) {
      const SlopeRun r = RunSlope(ball.blueprint, deg, threads);
      std::printf("    %34.0f° %10.3f %10.3f %14.3f\n", double(deg), double(r.speedAt1), double(r.speedAt3),
                  double(r.creep));
    }
  }
}

// The rest test's pile of the given seed in `s`, the 30-ball layered level pile or 200 dropped balls, of the
// default ball; returns the box it lies in.
std::vector<Collider> BuildPile(SoftBodySolver& s, bool level, uint32_t seed) {
  const BallBlueprint bp = Balls()[0].blueprint;
  if (level) {
    test::LevelPile(s, seed, bp);
  } else {
    test::DropPile(s, 200, 3.0f, seed, bp);
  }
  return test::OpenBox(level ? 1.55f : 3.0f, 12);
}

// Seconds of game time until every ball sleeps (the limit + one step when they never do within it).
float SleepTime(bool level, uint32_t seed, int threads, float limitS) {
  SoftBodySolver s(PileSettings(threads));
  const std::vector<Collider> box = BuildPile(s, level, seed);
  const int limit = int(limitS * 60);
  gPeakPairs = 0;
  gOverflowed = false;
  for (int i = 1; i <= limit; ++i) {
    s.Step(STEP, box);
    gPeakPairs = std::max(gPeakPairs, s.LastStepStats().particlePairs);
    gOverflowed |= s.LastStepStats().overflow != OVERFLOW_NONE;
    if (s.LastStepStats().awakeBodies == 0) return float(i) * STEP;
  }
  return float(limit + 1) * STEP;
}

void PrintPiles(int threads, int firstSeed, int seeds) {
  std::printf("Piles: game seconds until every ball sleeps, seeds %d..%d\n", firstSeed, firstSeed + seeds - 1);
  for (bool level : {true, false}) {
    if (!(gPiles & (level ? 1 : 2))) continue;
    std::printf("  %-26s", level ? "30-ball layered level pile" : "200 dropped");
    float lo = 1e9f, hi = 0;
    int peak = 0;
    std::string overflowed;
    for (int seed = firstSeed; seed < firstSeed + seeds; ++seed) {
      const float t = SleepTime(level, uint32_t(seed), threads, 12.0f);
      lo = std::min(lo, t);
      hi = std::max(hi, t);
      peak = std::max(peak, gPeakPairs);
      if (gOverflowed) overflowed += " " + std::to_string(seed);
      std::printf(" %5.2f", double(t));
      std::fflush(stdout);
    }
    std::printf("   (%.2f-%.2f s; at most %d particle pair candidates a step%s%s)\n", double(lo), double(hi), peak,
                overflowed.empty() ? "" : ", capacity reached for seeds", overflowed.c_str());
  }
}

// Every quarter second until the pile sleeps: how many balls are awake, and the three that moved most over the last
// half second (centre travel, speed, spin times radius, height, and how many bodies they touch).
void WatchPile(bool level, uint32_t seed, int threads) {
  SoftBodySolver s(PileSettings(threads));
  const std::vector<Collider> box = BuildPile(s, level, seed);
  const float radius = Balls()[0].blueprint.radius;
  const int n = s.BodyCount();
  std::vector<std::vector<glm::vec3>> ring(31, std::vector<glm::vec3>(size_t(n)));
  std::vector<glm::quat> lastRot(static_cast<size_t>(n));
  int peakPairs = 0;
  uint32_t overflow = OVERFLOW_NONE;
  for (int i = 1; i <= 12 * 60; ++i) {
    for (int k = 0; k < n; ++k) lastRot[size_t(k)] = s.Rotation(s.BodyAt(k));
    s.Step(STEP, box);
    peakPairs = std::max(peakPairs, s.LastStepStats().particlePairs);
    overflow |= s.LastStepStats().overflow;
    for (int k = 0; k < n; ++k) ring[size_t(i % 31)][size_t(k)] = s.CenterOfMass(s.BodyAt(k));
    const bool asleep = s.LastStepStats().awakeBodies == 0;
    if (i >= 31 && (i % 15 == 0 || asleep)) {
      std::vector<std::pair<float, int>> moved;
      for (int k = 0; k < n; ++k) {
        moved.push_back({glm::length(ring[size_t(i % 31)][size_t(k)] - ring[size_t((i + 1) % 31)][size_t(k)]), k});
      }
      std::sort(moved.rbegin(), moved.rend());
      std::printf("  %5.2f s awake %3d pairs %6d (peak %6d%s):", double(float(i) * STEP),
                  s.LastStepStats().awakeBodies, s.LastStepStats().particlePairs, peakPairs,
                  overflow ? ", overflowed" : "");
      for (int t = 0; t < 3; ++t) {
        const BodyId id = s.BodyAt(moved[size_t(t)].second);
        glm::quat dq = s.Rotation(id) * glm::conjugate(lastRot[size_t(moved[size_t(t)].second)]);
        if (dq.w < 0) dq = -dq;
        const float spin = 2.0f * glm::length(glm::vec3(dq.x, dq.y, dq.z)) / STEP * radius;
        int touching = 0;
        for (const BodyContact& c : s.BodyContacts()) touching += (c.a == id || c.b == id) ? 1 : 0;
        std::printf("  #%d went %.3f v %.3f spin*r %.3f y %.2f t%d", moved[size_t(t)].second,
                    double(moved[size_t(t)].first), double(glm::length(s.LinearVelocity(id))), double(spin),
                    double(s.CenterOfMass(id).y), touching);
      }
      std::printf("\n");
    }
    if (asleep) return;
  }
}

}  // namespace
}  // namespace sm::softbody::bench

int main(int argc, char** argv) {
  int threads = 1, seeds = 8, firstSeed = 1;
  bool piles = true, slopes = true, trace = false, watchLevel = false;
  int watchSeed = 0;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--threads") && i + 1 < argc) {
      threads = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--seeds") && i + 1 < argc) {
      seeds = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--first-seed") && i + 1 < argc) {
      firstSeed = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--no-piles")) {
      piles = false;
    } else if (!std::strcmp(argv[i], "--max-pairs") && i + 1 < argc) {
      sm::softbody::bench::gMaxPairs = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--rolling") && i + 1 < argc) {
      sm::softbody::bench::gRolling = float(std::atof(argv[++i]));
    } else if (!std::strcmp(argv[i], "--friction") && i + 1 < argc) {
      sm::softbody::bench::gFriction = float(std::atof(argv[++i]));
    } else if (!std::strcmp(argv[i], "--damping") && i + 1 < argc) {
      sm::softbody::bench::gDamping = float(std::atof(argv[++i]));
    } else if (!std::strcmp(argv[i], "--pile") && i + 1 < argc) {
      sm::softbody::bench::gPiles = !std::strcmp(argv[++i], "level") ? 1 : 2;
    } else if (!std::strcmp(argv[i], "--watch") && i + 2 < argc) {
      watchLevel = !std::strcmp(argv[i + 1], "level");
      watchSeed = std::atoi(argv[i + 2]);
      i += 2;
    } else if (!std::strcmp(argv[i], "--trace")) {
      trace = true;
    } else if (!std::strcmp(argv[i], "--no-slopes")) {
      slopes = false;
    } else {
      std::fprintf(stderr, "usage: %s [--threads N] [--seeds N] [--first-seed S] [--no-piles] [--no-slopes] [--trace] [--rolling R] [--friction F] [--damping D] [--pile level|drop] [--max-pairs N] [--watch level|drop SEED]\n", argv[0]);
      return 2;
    }
  }
  if (watchSeed > 0) {
    sm::softbody::bench::WatchPile(watchLevel, uint32_t(watchSeed), threads);
    return 0;
  }
  if (slopes) sm::softbody::bench::PrintSlopes(threads, trace);
  if (piles) sm::softbody::bench::PrintPiles(threads, firstSeed, seeds);
  return 0;
}
