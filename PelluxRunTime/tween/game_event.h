#pragma once
/// Game-wide events: the ids components announce and hear through the bus (TweenExt::Add, TweenExt::Dispatch,
/// TweenExt::setOnComplete), and the record a listener receives (GameEventArgs, kept with the engine's listener
/// table in platform/tween/listener_table.h).
#include <cstdint>

#include "platform/core/type_registry.h"
#include "platform/tween/listener_table.h"

namespace sm {

/// Event ids; the value is the tween engine's event row (0..9).
enum class GameEvent : int32_t {
  CountDownStart = 0,  // no data
  CountDownEnd = 1,    // the UID (string) of the count-down label that finished
  LevelStart = 2,
  LevelFail = 3,
  LevelComplete = 4,
  LevelReset = 5,
  BallMerged = 6,      // the ball created by the merge
};

template <>
struct EnumNames<GameEvent> {
  static constexpr EnumItem items[] = {{"CountDownStart", 0}, {"CountDownEnd", 1},  {"LevelStart", 2},
                                       {"LevelFail", 3},      {"LevelComplete", 4}, {"LevelReset", 5},
                                       {"BallMerged", 6}};
  static constexpr bool flags = false;
};

}  // namespace sm
