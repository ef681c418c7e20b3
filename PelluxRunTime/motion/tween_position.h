#pragma once
/// TweenPosition: moves its object by `offset` from where it stands, once or back and forth; plays by itself when
/// it starts. Each play first finishes a running move at its end, so repeated plays step the object on by `offset`.
#include "PelluxRunTime/tween/tween_id.h"
#include "platform/core/component.h"
#include "platform/tween/ease.h"

namespace sm {

class TweenPosition : public Component {
  SM_COMPONENT(TweenPosition, Component)
  static void Reflect(TypeBuilder<TweenPosition>& t);

  Vec3 offset{0, 1, 0};               // how far to move from the position at play time
  float time = 1;                     // seconds of one pass
  bool local = false;                 // move in the parent's coordinates
  EaseType tweenType = EaseType::Linear;
  bool loop = false;                  // go back and forth
  int loopPingPong = 0;               // out-and-back trips when `loop` is set; -1 (or 0) endless
  TweenID moveTween;                  // the running move

  /// Starts the move (a running one first jumps to its end). Nothing on a template.
  void Play();
  /// The move jumps to its end and stops.
  void Reset();
  /// Stops the move where it is.
  void Cancel();
  /// Lets the running move finish its current trip out and back, then stop; nothing when no move runs.
  void CancelLoop();

  void Start() override { Play(); }
};

}  // namespace sm
