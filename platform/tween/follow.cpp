#include "platform/tween/follow.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sm {
namespace {

constexpr float SETTLE_ULPS = 256;

bool WithinFloatResolution(float current, float target) {
  const float scale = std::max(std::fabs(current), std::fabs(target));
  return std::fabs(target - current) <=
         SETTLE_ULPS * std::numeric_limits<float>::epsilon() * scale + std::numeric_limits<float>::min();
}

float Damp(const FollowParams& p, float current, float target, float& v, float dt) {
  float smoothTime = std::max(0.0001f, p.smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  if (p.maxSpeed > 0) {
    float maxChange = p.maxSpeed * smoothTime;
    change = std::clamp(change, -maxChange, maxChange);
  }
  float temp = (v + omega * change) * dt;
  v = (v - omega * temp) * k;
  float result = (current - change) + (change + temp) * k;
  // Reaching or passing the target ends the approach exactly there. Near the target the float step can also
  // round back to the current value for ever (the slower the follow against the frame, the further out: up to a
  // couple of hundred units in the last place for a 5-second follow at 240 fps): land then too, but only from that
  // close. Further out a step that does not move only means the frame was too short to show (a time scale near 0).
  bool reached = target > current ? result >= target : (target < current ? result <= target : true);
  if (reached || (dt > 0 && result == current && WithinFloatResolution(current, target))) {
    result = target;
    v = 0;
  }
  return result;
}

float Spring(const FollowParams& p, float current, float target, float& v, float dt) {
  float smoothTime = p.smoothTime != 0 ? p.smoothTime : 0.0001f;
  v = (1.0f - dt * p.friction) * (v + (target - current) * (dt / smoothTime) * p.accelRate);
  if (p.maxSpeed > 0 && std::fabs(v) > p.maxSpeed) v = std::copysign(p.maxSpeed, v);
  return current + v;
}

}  // namespace

float FollowStep(const FollowParams& p, float current, float target, float& v, float dt) {
  switch (p.law) {
    case FollowLaw::Damp: return Damp(p, current, target, v, dt);
    case FollowLaw::Linear: {
      float step = p.moveSpeed * dt;
      if (std::fabs(target - current) <= step) return target;
      return current + (target > current ? step : -step);
    }
    case FollowLaw::Spring: return Spring(p, current, target, v, dt);
    case FollowLaw::Bounce: {
      float result = Spring(p, current, target, v, dt);
      bool passed = target > current ? result > target : result < target;
      if (passed) {
        result = current - v * p.hitDamping;
        v = -v * p.hitDamping;
      }
      return result;
    }
  }
  return current;
}

}  // namespace sm
