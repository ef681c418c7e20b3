#pragma once
/// GameSound: the soft-ball game's sounds — a soft "thup" when a shot leaves the launcher, a "bloop" per merge
/// whose pitch climbs through a RisingPitch while merges follow each other quickly (back to the base after a quiet
/// second), and a bright chime on the win. Scene-unique (the newest wins); the launcher calls PlayLaunch, merges
/// and the win arrive as game events.
///
/// The default volumes are the mix: a win chime on top of two overlapping merge pops and a launch still stays below
/// full scale, so nothing clips. The sound switch (SoundSetting) is applied when the component wakes.
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace sm {

class RisingPitch;
struct GameEventArgs;

class GameSound final : public Component {
  SM_COMPONENT(GameSound, Component)
  static void Reflect(TypeBuilder<GameSound>& t);

  /// The registered instance (reads as none once destroyed).
  static inline Ref<GameSound> instance;

  AudioClipRef launchClip{};  // defaults to "synth:launch"
  AudioClipRef mergeClip{};   // defaults to "synth:bloop"
  AudioClipRef winClip{};     // defaults to "synth:chime"
  float launchVolume = 0.25f; // 0..1, see the mix above
  float mergeVolume = 0.3f;
  float winVolume = 0.4f;
  Ref<AudioSource> source;    // this object's source (added when missing)
  Ref<RisingPitch> mergePitch;// this object's pitch counter (added when missing)

  /// The launch sound of the registered instance (nothing without one).
  static void PlayLaunch();
  void Launch();
  /// One merge pop at the next rising pitch.
  void Merge();
  /// The win chime.
  void Win();

  void Awake() override;
  /// Loads the three clips and their device buffers, so that the first launch, merge and win allocate nothing.
  void Start() override;

 private:
  void OnBallMerged(GameEventArgs e);
  void OnLevelComplete(GameEventArgs e);
  void PlayAt(AudioClipRef& clip, float volume, float pitch);
};

}  // namespace sm
