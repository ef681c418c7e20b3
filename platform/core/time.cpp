#include "platform/core/time.h"

#include <cmath>

#include "platform/core/world.h"

namespace sm {
namespace {
Clock& C() {
  static Clock fallback;  // no world: a stopped clock
  World* w = World::Current();
  return w ? w->clock() : fallback;
}
}  // namespace

float Time::deltaTime() { return C().deltaTime; }
float Time::unscaledDeltaTime() { return C().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return C().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float seconds) {
  // A zero step would let the accumulator spin through empty steps; NaN would never leave it.
  C().fixedDeltaTime = std::isfinite(seconds) && seconds >= 0.0001f ? seconds : 0.0001f;
}
float Time::timeScale() { return C().timeScale; }
void Time::SetTimeScale(float s) { C().timeScale = s > 0 ? s : 0; }
float Time::time() { return float(C().time); }
float Time::unscaledTime() { return float(C().unscaledTime); }
int64_t Time::frameCount() { return C().frameCount; }
int Time::targetFrameRate() { return C().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { C().targetFrameRate = fps; }

}  // namespace sm
