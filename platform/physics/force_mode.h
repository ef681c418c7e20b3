#pragma once
/// How a force vector changes a body's velocity (rigid bodies and soft bodies alike).
#include <cstdint>

#include "platform/core/type_registry.h"

namespace sm {

enum class ForceMode : uint8_t {
  Force,           ///< newtons, over the next step (velocity changes by F / mass × dt)
  Acceleration,    ///< units/s^2, over the next step, whatever the mass
  Impulse,         ///< newton-seconds, at once (velocity changes by J / mass)
  VelocityChange,  ///< units/s, at once, whatever the mass
};

template <>
struct EnumNames<ForceMode> {
  static constexpr EnumItem items[] = {
      {"Force", 0}, {"Acceleration", 1}, {"Impulse", 2}, {"VelocityChange", 3}};
  static constexpr bool flags = false;
};

}  // namespace sm
