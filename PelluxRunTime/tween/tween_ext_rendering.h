#pragma once
/// TweenExtRendering: the blend weight of a post-processing volume, tweened in the pattern of the tween layer.
///
/// The weight is data for the renderer (platform/rig/post_process_volume.h); these tweens only write it. They go
/// through TweenExt::Tween (0.5 seconds until the caller sets another duration), owned by the volume's scene
/// object, and hold the volume weakly. A null volume gives the empty descriptor.
#include "platform/core/math.h"
#include "platform/tween/tween_descr.h"

namespace sm {

class PostProcessVolume;

class TweenExtRendering {
 public:
  TweenExtRendering() = delete;

  /// From the current weight to `to` (each step writes the weight, clamped to 0..1 by the volume).
  static TweenDescr TweenWeight(PostProcessVolume* volume, float to);
  /// From range.x to range.y, whatever the weight was.
  static TweenDescr TweenWeight(PostProcessVolume* volume, Vec2 range);
};

}  // namespace sm
