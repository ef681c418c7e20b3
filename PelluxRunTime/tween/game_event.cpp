#include "PelluxRunTime/tween/game_event.h"

#include "PelluxRunTime/tween/tween_ext.h"
#include "platform/core/world.h"
#include "platform/tween/tween_engine.h"

namespace sm {
namespace {

/// Wraps an argument-less callback; holding a SmallFunction makes it incomparable, so every wrap is a new listener.
struct IgnoreArgs {
  ActionFn fn;
  void operator()(GameEventArgs) const { fn(); }
};

void DispatchIn(TweenEngine* engine, GameEvent e, const Payload& data) {
  if (engine) engine->listeners().Dispatch(int(e), data);
}

}  // namespace

void TweenExt::Add(Component* go, GameEvent eventEnum, ListenerFn callback) {
  if (!go) return;
  (void)TweenEngine::Of(go->world()).listeners().Add(go->gameObject(), int(eventEnum), std::move(callback));
}

void TweenExt::Add(Component* go, GameEvent eventEnum, ActionFn callback) {
  if (!callback) return;
  Add(go, eventEnum, ListenerFn(IgnoreArgs{std::move(callback)}));
}

void TweenExt::Dispatch(Component* go, GameEvent eventEnum) { Dispatch(go, eventEnum, Payload()); }

void TweenExt::Dispatch(Component* go, GameEvent eventEnum, Payload data) {
  // A dispatch never creates the engine: with no listener ever added there is nothing to call.
  DispatchIn(go ? go->world().FindSystem<TweenEngine>() : TweenEngine::Current(), eventEnum, data);
}

TweenDescr TweenExt::setOnComplete(TweenDescr descr, GameEvent _event) {
  return descr.SetOnCompleteParam([_event](const Payload&) { DispatchIn(TweenEngine::Current(), _event, Payload()); });
}

}  // namespace sm
