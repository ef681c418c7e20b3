#pragma once
/// TweenRotation: spins its object `amount` turns about a local axis per pass — once, repeated or back and forth;
/// plays by itself when it starts. The axis is normalised in place on each play (a zero axis stays zero and spins
/// nothing).
#include "PelluxRunTime/tween/tween_id.h"
#include "platform/core/component.h"
#include "platform/tween/ease.h"

namespace sm {

class TweenRotation : public Component {
  SM_COMPONENT(TweenRotation, Component)
  static void Reflect(TypeBuilder<TweenRotation>& t);

  enum class LoopType : int { NONE = 0, Repeat = 1, PingPong = 2 };

  Vec3 axis{0};                        // local spin axis
  float amount = 1;                    // turns per pass
  float time = 1;                      // seconds of one pass
  EaseType easeType = EaseType::Linear;
  LoopType loopType = LoopType::NONE;
  int loop = -1;                       // repeat / ping-pong count for the loop types; -1 endless
  TweenID spinTween;                   // the running spin

  /// Starts the spin (a running one first jumps to its end). Nothing on a template.
  void Play();

  void Start() override { Play(); }
};

template <>
struct EnumNames<TweenRotation::LoopType> {
  static constexpr EnumItem items[] = {{"NONE", 0}, {"Repeat", 1}, {"PingPong", 2}};
  static constexpr bool flags = false;
};

}  // namespace sm
