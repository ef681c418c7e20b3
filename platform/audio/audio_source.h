#pragma once
/// AudioSource: a sound player on a scene object — one main sound (Play, with loop) and any number of overlapping
/// one-shots (PlayOneShot), all through the world's AudioSystem.
///
/// Volume, pitch and loop apply at once to the main sound; a one-shot takes the volume and pitch the source has when
/// it starts and keeps them (so a rising pitch does not bend the sounds already playing). Disabling the component or
/// deactivating its object stops everything it plays; enabling it with playOnAwake starts the main sound.
#include <memory>
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_system.h"
#include "platform/core/component.h"

namespace sm {

/// An editor-set clip: a content path (or "synth:..." name) resolved on first use, or a clip set from code.
/// Copying (and so cloning) keeps the resolved clip.
struct AudioClipRef {
  std::string path;  // "" with `clip` set: a clip made in code
  ClipPtr clip;      // resolved clip (not serialised)

  AudioClipRef() = default;
  AudioClipRef(ClipPtr c) : clip(std::move(c)) {}
  /// The clip, loading `path` through the audio system when not resolved yet (null when missing or bad).
  [[nodiscard]] ClipPtr Resolve(AudioSystem& audio);
  static void Reflect(RecordBuilder<AudioClipRef>& r) { r.Field<&AudioClipRef::path>("path"); }
};

class AudioSource final : public Component {
  SM_COMPONENT(AudioSource, Component)
  static void Reflect(TypeBuilder<AudioSource>& t);

  AudioClipRef clip;         // the main sound
  bool playOnAwake = true;   // start the main sound when the component is enabled

  [[nodiscard]] float volume() const { return volume_; }
  /// 0..1; applies to the main sound at once.
  void SetVolume(float v);
  [[nodiscard]] float pitch() const { return pitch_; }
  /// AudioSystem::MIN_PITCH..MAX_PITCH (1 = as recorded, 2 = an octave up at twice the speed); applies at once.
  void SetPitch(float p);
  [[nodiscard]] bool loop() const { return loop_; }
  void SetLoop(bool on);

  /// Plays `clip` from its start as the main sound (restarting it when it already plays).
  void Play();
  /// Plays `c` once on top of whatever plays, at volume × volumeScale. Null clips are ignored.
  void PlayOneShot(const ClipPtr& c, float volumeScale = 1.0f);
  /// Plays `clip` once as a one-shot.
  void PlayOneShot() { PlayOneShot(ResolvedClip()); }
  /// Stops the main sound and every one-shot of this source.
  void Stop();
  /// True while the main sound or any of this source's one-shots plays.
  [[nodiscard]] bool isPlaying() const;
  /// The main sound's voice (none when it is not playing; for tests and tools).
  [[nodiscard]] VoiceId mainVoice() const { return main_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  [[nodiscard]] ClipPtr ResolvedClip();
  [[nodiscard]] AudioSystem& audio();

  float volume_ = 1;
  float pitch_ = 1;
  bool loop_ = false;
  VoiceId main_;
  AudioSystem* audio_ = nullptr;
};

}  // namespace sm
