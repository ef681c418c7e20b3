#pragma once
/// The boot component of scene 0: the one launcher of the run. It keeps itself across every scene load, sets the
/// frame rate and opens the first level scene. A launcher that arrives with a later load of the boot scene removes
/// its own object.
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace sm {

class GameLauncher final : public Component {
  SM_COMPONENT(GameLauncher, Component)

  /// The registered launcher; empty until the first launcher is created (reads as none once destroyed).
  static inline Ref<GameLauncher> instance;

  /// True while no launcher has ever been registered (a plain test of the stored reference, not of liveness).
  [[nodiscard]] static bool notLoaded() { return !instance.handle(); }
  /// True while a registered launcher exists and has not been destroyed.
  [[nodiscard]] static bool isLoaded() { return instance.get() != nullptr; }

  /// Frames per second asked of the driver when the launcher starts.
  static constexpr int TARGET_FRAME_RATE = 60;

  /// Registers the first launcher and keeps it across scene loads; a later one removes its own object.
  void Awake() override;
  /// Sets the target frame rate and loads build index 1.
  void Start() override;
};

}  // namespace sm
