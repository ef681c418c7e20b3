#pragma once
/// The player's sound switch: the stored setting "SoundOn" (1 = sound on, the default; 0 = muted), kept next to the
/// level progress. Applying it mutes or unmutes the world's audio as a whole, so a muted game is silent from its
/// very first frame, whatever plays.
namespace sm {

class World;

class SoundSetting {
 public:
  SoundSetting() = delete;

  /// Stored-setting key and its value when absent.
  static constexpr const char* SOUND_PREF = "SoundOn";
  static constexpr int SOUND_DEFAULT = 1;

  /// The stored switch of the current world (on without a world). Any stored value but 0 reads as on.
  [[nodiscard]] static bool IsOn();
  /// Stores the switch at once and applies it to the current world's audio.
  static void SetOn(bool on);
  /// Reads the switch from `world`'s stored settings and mutes or unmutes its audio to match.
  static void Apply(World& world);
};

}  // namespace sm
