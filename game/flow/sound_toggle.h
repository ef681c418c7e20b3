#pragma once
/// The HUD's mute button: each click flips the stored sound switch (SoundSetting) and shows which way it stands —
/// `onMark` while sound is on, `offMark` while muted. It also applies the stored switch when it wakes, so a HUD
/// alone keeps a muted game silent.
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace sm::TarvelGUI {

class SoundToggle final : public Component {
  SM_COMPONENT(SoundToggle, Component)
  static void Reflect(TypeBuilder<SoundToggle>& t);

  Ref<Object> onMark;   // shown while sound is on (editor-set, optional)
  Ref<Object> offMark;  // shown while muted (editor-set, optional)

  /// Flips the switch, stores it and shows it.
  void Toggle();
  /// Shows the stored switch.
  void Refresh();

  void Awake() override;
  void OnEnable() override { Refresh(); }
};

}  // namespace sm::TarvelGUI
