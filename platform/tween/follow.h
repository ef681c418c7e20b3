#pragma once
/// Follow tweens: endless tweens that each frame move one property of a transform toward the same property of a
/// target transform under one of four laws, keeping their own velocity per component.
#include <cstdint>

#include "platform/core/type_registry.h"

namespace sm {

/// The property a follow tween drives (stored values).
enum class TweenProp : int32_t {
  position = 0,       // world position
  localPosition = 1,  // local position
  x = 2,              // world x
  y = 3,
  z = 4,
  localX = 5,         // local x
  localY = 6,
  localZ = 7,
  scale = 8,          // local scale
  color = 9,          // colour of the renderer's material (through TweenHooks)
};

template <>
struct EnumNames<TweenProp> {
  static constexpr EnumItem items[] = {{"position", 0}, {"localPosition", 1}, {"x", 2}, {"y", 3}, {"z", 4},
                                       {"localX", 5},   {"localY", 6},        {"localZ", 7}, {"scale", 8},
                                       {"color", 9}};
  static constexpr bool flags = false;
};

enum class FollowLaw : uint8_t { Damp, Linear, Spring, Bounce };

/// Law parameters; each law reads the ones it names.
struct FollowParams {
  FollowLaw law = FollowLaw::Damp;
  float smoothTime = 0.1f;  // Damp, Spring, Bounce: seconds (Damp raises it to at least 0.0001)
  float maxSpeed = 0;       // Damp: units per second; Spring, Bounce: units per frame; <= 0: no limit
  float moveSpeed = 1;      // Linear: units per second
  float friction = 0;       // Spring, Bounce: share of the velocity lost per second
  float accelRate = 1;      // Spring, Bounce: pull toward the target
  float hitDamping = 0.5f;  // Bounce: share of the velocity kept (reversed) when passing the target
};

/// One step of one component: the new value from `current` toward `target` over `dt` seconds; `velocity` is the
/// tween's own state for this component (starts at 0). The damped law lands exactly on the target when a step
/// reaches or passes it, or when it can no longer move from within float resolution of it (a few hundred units
/// in the last place); never from further away, however short the frame.
[[nodiscard]] float FollowStep(const FollowParams& p, float current, float target, float& velocity, float dt);

}  // namespace sm
