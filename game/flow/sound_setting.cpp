/*
 * Keeps the stored sound switch and the audio system's mute state in step.
 */
#include "game/flow/sound_setting.h"

#include "platform/audio/audio_system.h"
#include "platform/core/stored_settings.h"
#include "platform/core/world.h"

namespace sm {

bool SoundSetting::IsOn() { return Prefs::GetInt(SOUND_PREF, SOUND_DEFAULT) != 0; }

void SoundSetting::SetOn(bool on) {
  // Stored first, because Apply() takes no value and reads the setting back.
  Prefs::SetInt(SOUND_PREF, on ? 1 : 0);
  if (World* w = World::Current()) Apply(*w);
}

void SoundSetting::Apply(World& world) {
  bool on = world.storedSettings().GetInt(SOUND_PREF, SOUND_DEFAULT) != 0;
  world.GetSystem<AudioSystem>().SetMuted(!on);
}

}  // namespace sm
