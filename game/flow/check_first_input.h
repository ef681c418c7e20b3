#pragma once
/// Turns the first input of a level into the level-start event: the "Confirm" press or any of the named axes
/// "Shoulder", "Horizontal", "Vertical" off rest dispatches LevelStart, reports the game start to analytics (with
/// no level number) and switches this component off, so it fires once per scene load.
#include "platform/core/component.h"

namespace sm {

class CheckFirstInput final : public Component {
  SM_COMPONENT(CheckFirstInput, Component)
  static void Reflect(TypeBuilder<CheckFirstInput>& t);

  static constexpr const char* HorizontalStr = "Horizontal";
  static constexpr const char* VerticalStr = "Vertical";
  static constexpr const char* ShoulderStr = "Shoulder";

  /// The named axis reads non-zero this frame.
  [[nodiscard]] static bool horizonAxisInput();
  [[nodiscard]] static bool verticalAxisInput();
  [[nodiscard]] static bool shoulderInput();

  /// Disables this component, dispatches LevelStart without data, then reports the game start.
  void Trigger();

  void Update() override;
};

}  // namespace sm
