/*
 * Ties the mute button to SoundSetting, which holds the state; the marks are redrawn from the
 * stored value.
 */
#include "game/flow/sound_toggle.h"

#include "game/flow/sound_setting.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace sm::TarvelGUI {

void SoundToggle::Reflect(TypeBuilder<SoundToggle>& t) {
  t.Field<&SoundToggle::onMark>("onMark");
  t.Field<&SoundToggle::offMark>("offMark");
  t.Method<&SoundToggle::Toggle>("Toggle");
  t.Method<&SoundToggle::Refresh>("Refresh");
}

void SoundToggle::Awake() {
  SoundSetting::Apply(world());
  Refresh();
}

void SoundToggle::Toggle() {
  // With 1 stored, this stores 0 and mutes; Refresh() then hides onMark and shows offMark.
  SoundSetting::SetOn(!SoundSetting::IsOn());
  Refresh();
}

void SoundToggle::Refresh() {
  bool on = SoundSetting::IsOn();
  if (Object* o = onMark.get()) o->SetActive(on);
  if (Object* o = offMark.get()) o->SetActive(!on);
}

}  // namespace sm::TarvelGUI
