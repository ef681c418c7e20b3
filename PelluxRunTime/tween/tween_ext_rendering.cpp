/*
 * Both forms end in one helper that writes each step through SetWeight and skips it once the
 * volume is gone; the `to` form tests for null itself because it reads the current weight first.
 */
#include "PelluxRunTime/tween/tween_ext_rendering.h"

#include "PelluxRunTime/tween/tween_ext.h"
#include "platform/rig/post_process_volume.h"

namespace sm {

namespace {

TweenDescr Weight(PostProcessVolume* volume, float from, float to) {
  if (!volume) return {};
  return TweenExt::Tween(volume, from, to).SetOnUpdate([ref = Ref<PostProcessVolume>(volume)](float w) {
    if (PostProcessVolume* v = ref.get()) v->SetWeight(w);
  });
}

}  // namespace

TweenDescr TweenExtRendering::TweenWeight(PostProcessVolume* volume, float to) {
  return volume ? Weight(volume, volume->weight, to) : TweenDescr();
}

TweenDescr TweenExtRendering::TweenWeight(PostProcessVolume* volume, Vec2 range) {
  return Weight(volume, range.x, range.y);
}

}  // namespace sm
