// Rest and sleep: a body's rest window, and islands of touching bodies that fall asleep and wake together.
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/softbody/soft_body_internal.h"

namespace sm::softbody {

namespace {

uint32_t FindRoot(std::vector<uint32_t>& parent, uint32_t i) {
  while (parent[i] != i) {
    parent[i] = parent[parent[i]];
    i = parent[i];
  }
  return i;
}

}  // namespace

void SoftBodySolver::UpdateSleep() {
  const uint32_t n = uint32_t(bodies_.size());
  if (!settings_.allowSleeping) {
    // Nothing sleeps, so the islands would decide nothing.
    for (Body& b : bodies_) b.sleeping = false;
    stats_.awakeBodies = int(n);
    stats_.sleepingBodies = 0;
    return;
  }
  islandParent_.resize(n);
  islandTimer_.resize(n);
  for (uint32_t i = 0; i < n; ++i) islandParent_[i] = i;
  // Bodies whose bounds overlap sleep and wake together, so a sleeper is never solved against as if immovable.
  for (const BodyPair& p : bodyPairs_) {
    const uint32_t ra = FindRoot(islandParent_, p.a), rb = FindRoot(islandParent_, p.b);
    if (ra != rb) islandParent_[std::max(ra, rb)] = std::min(ra, rb);
  }
  for (uint32_t i = 0; i < n; ++i) islandTimer_[i] = std::numeric_limits<float>::max();
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t r = FindRoot(islandParent_, i);
    islandTimer_[r] = std::min(islandTimer_[r], bodies_[i].sleepTimer);
  }
  int awake = 0;
  for (uint32_t i = 0; i < n; ++i) {
    Body& b = bodies_[i];
    const bool sleep = islandTimer_[FindRoot(islandParent_, i)] >= settings_.sleepTime;
    if (sleep && !b.sleeping) {
      for (uint32_t k = b.first; k < b.first + b.count; ++k) vel_[k] = glm::vec3(0);
    }
    b.sleeping = sleep;
    if (!sleep) ++awake;
  }
  stats_.awakeBodies = awake;
  stats_.sleepingBodies = int(n) - awake;
}

void SoftBodySolver::UpdateRest(Body& b, float dt) {
  // At rest means the particles' net travel over the rest window stays under sleepSpeed * sleepTime (root mean
  // square over the body): steady drifting, rolling and settling add up and restart the window, while a tremble
  // that only goes to and fro does not. A resting pile never stops trembling entirely (a particle between
  // neighbours is pushed back and forth by contacts that come and go between steps); judged on the speed of each
  // step it would stay awake for ever, though nothing visibly goes anywhere.
  glm::vec3* __restrict anchor = restAnchor_.data();
  const glm::vec3* __restrict p = pos_.data();
  const float window = std::max(settings_.sleepTime, dt);
  float sum2 = 0;
  if (b.anchored) {
    for (uint32_t i = b.first; i < b.first + b.count; ++i) {
      const glm::vec3 d = p[i] - anchor[i];
      sum2 += glm::dot(d, d);
    }
    // The travel allowed grows with the anchor's age once it is older than a window: an anchor kept up to two
    // windows held to one window's travel would restart a body creeping at half sleepSpeed, and a body that is
    // ready only part of the time keeps its whole island awake until all its members happen to be ready at once.
    const float age = b.anchorAge + dt;
    const float bound = settings_.sleepSpeed * std::max(window, age);
    if (sum2 <= bound * bound * float(b.count)) {
      b.sleepTimer += dt;
      b.anchorAge = age;
      // The window slides: once it has held for a whole sleepTime past the one that made the body ready, it
      // starts again from here, still counted ready. Sleep asks whether the body went anywhere lately, not since
      // it first came to rest: an anchor kept for seconds gathers a creep well below sleepSpeed (a ball sinking
      // into its neighbours by a hair per second) until it restarts the window of a body that had long been still.
      if (b.sleepTimer >= 2 * window) {
        std::copy(p + b.first, p + b.first + b.count, anchor + b.first);
        b.sleepTimer = window;
        b.anchorAge = 0;
      }
      return;
    }
  }
  std::copy(p + b.first, p + b.first + b.count, anchor + b.first);
  b.anchored = true;
  b.sleepTimer = 0;
  b.anchorAge = 0;
}

}  // namespace sm::softbody
