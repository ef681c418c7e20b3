// GameUtil's tween-starting motion helpers: look-at and spins.
#include "PelluxRunTime/motion/game_util.h"
#include "PelluxRunTime/tween/tween_ext.h"

namespace sm {
namespace {

constexpr float SPIN_TIME = 0.8f;  // seconds per spin

}  // namespace

TweenDescr GameUtil::TweenLookAt(Transform& tf, Vec3 target) {
  Quat to = glm::normalize(math::LookRotation(target - tf.position()));
  Quat from = tf.rotation();
  // The update callback runs after this function has returned, so it holds a handle instead of the
  // reference and looks it up on every step. Once the transform is gone, the step does nothing.
  Ref<Transform> t = &tf;
  return TweenExt::Tween(tf.gameObject(), 0.0f, 1.0f)
      .SetDuration(1)
      .SetOnUpdate([t, from, to](float v) {
        if (Transform* x = t.get()) x->SetRotation(math::Nlerp(from, to, v));
      });
}

TweenDescr GameUtil::Spin(Transform& transform, Vec3 aroundAxis, float amount) {
  // The amount is in turns, the tween takes degrees: 0.5 becomes 180.
  return TweenExt::TweenRotateAroundLocal(&transform, aroundAxis, amount * 360, SPIN_TIME)
      .SetEase(EaseType::EaseInOutCubic);
}

TweenDescr GameUtil::AutoSpinX(Transform& transform, float amount) {
  // This ease replaces the cubic one set by Spin, which would slow down and speed up again at
  // every repeat.
  return SpinX(transform, amount).SetEase(EaseType::Linear).SetRepeat(-1);
}
TweenDescr GameUtil::AutoSpinY(Transform& transform, float amount) {
  return SpinY(transform, amount).SetEase(EaseType::Linear).SetRepeat(-1);
}
TweenDescr GameUtil::AutoSpinZ(Transform& transform, float amount) {
  return SpinZ(transform, amount).SetEase(EaseType::Linear).SetRepeat(-1);
}

}  // namespace sm
