#pragma once
// Internal to platform/tween: the engine's per-slot state, in structure-of-arrays form: a hot cache line per tween
// that the update walks, and the cold rest (callbacks, curves, follow targets) read only when a tween needs it.
// For the engine's own source files; users go through TweenEngine and TweenDescr.
#include <memory>

#include "platform/tween/tween_engine.h"

namespace sm {

enum TweenEngine::Flag : uint8_t {
  F_INIT = 1,           // start value read (or given) and per-kind start state made
  F_STARTED = 2,        // delay over, start callback done
  F_FROM_SET = 4,       // the start value was given: never read it from the target
  F_DESTROY = 8,        // destroy the owner on completion
  F_EACH_PASS = 16,     // completion callbacks run at every pass (delayed calls)
  F_FREE_PENDING = 32,  // freed during the update or one of its callbacks: released later (see Free)
  F_SHOW_START = 64,    // the first step shows the start (SetFirstStepShowsStart)
};

struct alignas(64) TweenEngine::Hot {  // one cache line per tween
  float elapsed = 0;
  float duration = 0;
  float invDuration = 0;  // 1 / duration, or 0 for a zero duration (set only through SetDuration)
  float delay = 0;
  float overshoot = 1;
  Vec3 from{0}, to{0};
  int32_t passes = 1;  // passes left, the running one included; -1 endless
  uint32_t id = 0;
  TweenKind kind = TweenKind::None;
  uint8_t ease = uint8_t(EaseType::Linear);
  TweenClock clock = TweenClock::Scaled;
  LoopType loop = LoopType::Once;
  int8_t direction = 1;
  UpdateKind updateKind = UpdateKind::None;
  uint8_t busy = 0;  // depth of this tween's callbacks running now
  uint8_t flags = 0;
  void SetDuration(float d) {
    duration = d > 0 ? d : 0;
    invDuration = duration > 0 ? 1.0f / duration : 0.0f;
  }
};

struct TweenEngine::Cold {
  ActionFn onStart, onComplete;
  PayloadFn onCompleteParam;
  Payload completeParam, updateParam;
  std::shared_ptr<const AnimationCurve> curve;
  std::shared_ptr<const TweenPath> path;
  SmallFunction<void(Vec3)> apply;
  SmallFunction<Vec3()> begin;
  Ref<Transform> followTarget;
  FollowParams follow;
  Vec4 velocity{0};
  Color fromColor, toColor;
  Vec3 axis{0};
  Vec3 base{0};       // RotateAxis: the Euler angles when the tween began
  float applied = 0;  // RotateAround: degrees applied so far in this pass
  int axisIndex = 0;
  TweenProp prop = TweenProp::position;
  void Clear();
};

struct TweenEngine::Entry {
  uint32_t slot;
  uint32_t id;
};

}  // namespace sm
