#pragma once
/// The script of the `effects` showcase scene: it keeps the effects on show running in a loop — the flickers blink
/// every `flickerEvery` seconds, the gem sweeps and blinks every `shineEvery` seconds, and the deformer row bends,
/// twists, tapers, waves and bulges back and forth through deformer tweens. The shell shines and the belt scrolls
/// by themselves.
#include <vector>

#include "platform/core/component.h"

namespace sm {

class Flicker;
class ShinyShader;
class BendDeformer;
class TwistDeformer;
class TaperDeformer;
class WaveDeformer;
class BulgeDeformer;

class EffectsShowcase final : public Component {
  SM_COMPONENT(EffectsShowcase, Component)
  static void Reflect(TypeBuilder<EffectsShowcase>& t);

  std::vector<Ref<Flicker>> flickers;
  float flickerEvery = 1.5f;  ///< seconds
  Ref<ShinyShader> gem;
  float shineEvery = 2.0f;    ///< seconds
  Ref<BendDeformer> bend;
  Ref<TwistDeformer> twist;
  Ref<TaperDeformer> taper;
  Ref<WaveDeformer> wave;
  Ref<BulgeDeformer> bulge;
  float deformSeconds = 1.2f;  ///< one way of each deformer tween

  void Start() override;

 private:
  void BlinkAll();
};

}  // namespace sm
