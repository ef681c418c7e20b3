#pragma once
/// ScreenShake: the scene's camera shaker. Fires one of three editor-set camera impulses (light, medium,
/// heavy) through static calls, so any script can shake the view without holding a reference:
///
///   ScreenShake::LightShake();  // the level is won
///
/// The strength and length of each shake are the impulse sources' own settings (scene data). The last shaker
/// created wins: creating one destroys the previous component. Main thread only.
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace sm {

class ImpulseSource;

class ScreenShake : public Component {
  SM_COMPONENT(ScreenShake, Component)
  static void Reflect(TypeBuilder<ScreenShake>& t);

  Ref<ImpulseSource> sourceLight;   ///< fired by LightShake (editor-set)
  Ref<ImpulseSource> sourceMedium;  ///< fired by MediumShake (editor-set)
  Ref<ImpulseSource> sourceHeavy;   ///< fired by HeavyShake (editor-set)

  /// The live shaker (the last one created), or none.
  static inline Ref<ScreenShake> instance;

  /// One impulse from the matching source with its own default settings; nothing without a shaker.
  static void LightShake();
  static void MediumShake();
  static void HeavyShake();

  void Awake() override;
};

}  // namespace sm
