#include "PelluxRunTime/effects/time_scale.h"

#include "PelluxRunTime/tween/tween_ext.h"
#include "platform/core/process_state.h"
#include "platform/core/time.h"
#include "platform/tween/tween_engine.h"

namespace sm {
namespace {

constexpr float TWEEN_TIME = 1.0f;

// The flags only: the time scale itself belongs to a world's clock, and a pending recovery to a world's engine.
[[maybe_unused]] const bool kReset = AddProcessStateReset("TimeScale", [] {
  TimeScale::framePause = false;
  TimeScale::mainLoopPause = false;
  TimeScale::framePauseId = TweenID();
});

// One update callback serves every time-scale tween. The pause flags win: while either is set the scale stays 0,
// and the tween takes over again once both are clear.
void ApplyTimeScale(float value) {
  Time::SetTimeScale(TimeScale::framePause || TimeScale::mainLoopPause ? 0.0f : value);
}

}  // namespace

void TimeScale::Pause() {
  mainLoopPause = true;
  CalculateTime();
}

void TimeScale::Recover() {
  mainLoopPause = false;
  CalculateTime();
}

void TimeScale::FramePause(int frame) {
  framePause = true;
  CalculateTime();
  DelayRecoverFrame(frame);
}

void TimeScale::DelayRecoverFrame(int frame) {
  TweenEngine* engine = TweenEngine::CurrentOrCreate();
  if (!engine) return;
  // Counted on the real clock: scaled time stands still while the pause holds.
  float delay = Time::fixedDeltaTime() * float(frame);
  TweenDescr recovery = engine->DelayedCall(nullptr, delay, ActionFn(&TimeScale::FramePauseRecover));
  TweenExt::setTweenId(recovery.SetUseUnscaledTime(true), framePauseId);
}

void TimeScale::FramePauseRecover() {
  framePause = false;
  CalculateTime();
}

void TimeScale::CalculateTime() { Time::SetTimeScale(framePause || mainLoopPause ? 0.0f : 1.0f); }

void TimeScale::ResetTimeScale() {
  framePause = false;
  mainLoopPause = false;
  CalculateTime();
}

TweenDescr TimeScale::Tween(float to) { return Tween(Time::timeScale(), to); }

TweenDescr TimeScale::Tween(float from, float to) {
  TweenEngine* engine = TweenEngine::CurrentOrCreate();
  if (!engine) return {};
  return engine->Value(nullptr, from, to, TWEEN_TIME).SetOnUpdate(&ApplyTimeScale);
}

}  // namespace sm
