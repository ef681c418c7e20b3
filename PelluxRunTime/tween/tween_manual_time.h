#pragma once
/// TweenManualTime: drives the tween engine's manual step so that tweens on manual time (TweenExt::UseStopMotion)
/// move in visible jumps — a stop-motion look. Every `deltaTime` seconds of real time it gives manual-time tweens
/// one step of `deltaTime` for exactly one engine update, whatever the time scale. One clock is active: it lives
/// on a hidden object ("~TweenManualTime", kept across scene loads) made by LazyInit.
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/routine.h"

namespace sm {

class TweenManualTime final : public Component {
  SM_COMPONENT(TweenManualTime, Component)

  /// Seconds: the step given to manual-time tweens and the real time between steps.
  static inline float deltaTime = 0.1f;
  /// The active clock (reads none once its object is destroyed).
  static inline Ref<TweenManualTime> instance;
  [[nodiscard]] static bool alreadyHaveInstance() { return instance.get() != nullptr; }

  /// Makes the clock object if there is none.
  static void LazyInit();

  /// A second clock destroys itself; the first registers as `instance`.
  void Awake() override;
  /// Starts UpdateTime.
  void Start() override;
  /// The stepping routine; runs until the object is destroyed.
  Routine UpdateTime();
};

}  // namespace sm
