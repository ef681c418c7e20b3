#include "PelluxRunTime/tween/tween_manual_time.h"

#include "PelluxRunTime/tween/tween_ext.h"
#include "platform/core/world.h"
#include "platform/tween/tween_engine.h"

namespace sm {

void TweenManualTime::LazyInit() {
  if (alreadyHaveInstance()) return;
  World* w = World::Current();
  if (!w) return;
  Object* o = w->CreateObject("~TweenManualTime");
  o->AddComponent<TweenManualTime>();  // its Awake registers it at once
  w->DontDestroyOnLoad(o);
}

void TweenManualTime::Awake() {
  if (alreadyHaveInstance() && instance.get() != this) {
    world().Destroy(this);
    return;
  }
  instance = this;
}

void TweenManualTime::Start() { StartRoutine(UpdateTime()); }

Routine TweenManualTime::UpdateTime() {
  TweenEngine& engine = TweenEngine::Of(world());
  for (;;) {
    engine.SetManualStep(0);
    co_await WaitRealSeconds{deltaTime};
    engine.SetManualStep(deltaTime);
    // Routines resume after the frame's tween update, so the update that carries the step is the next one: ask
    // from the next frame on, once per frame, whether the engine has run in it.
    co_await WaitFrame{};
    co_await WaitUntil{[&engine] { return engine.FinishedThisFrame(); }};
  }
}

TweenDescr TweenExt::UseStopMotion(TweenDescr descr) {
  TweenManualTime::LazyInit();
  return descr.SetUseManualTime(true);
}

}  // namespace sm
