#pragma once
/// The script of the `effects` showcase scene: the deformer row bends, twists, tapers, waves and bulges back and
/// forth through deformer tweens (ping-pong, without end). The scene's event timers blink its flickers and sweep its
/// gem; the shell shines and the belt scrolls by themselves.
#include "platform/core/component.h"

namespace sm {

class BendDeformer;
class TwistDeformer;
class TaperDeformer;
class WaveDeformer;
class BulgeDeformer;

class EffectsShowcase final : public Component {
  SM_COMPONENT(EffectsShowcase, Component)
  static void Reflect(TypeBuilder<EffectsShowcase>& t);

  Ref<BendDeformer> bend;
  Ref<TwistDeformer> twist;
  Ref<TaperDeformer> taper;
  Ref<WaveDeformer> wave;
  Ref<BulgeDeformer> bulge;
  float deformSeconds = 1.2f;  ///< one way of each deformer tween

  void Start() override;
};

}  // namespace sm
