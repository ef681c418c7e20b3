/*
 * Connects a scene component to the voices of the world's AudioSystem. The main sound is
 * remembered by its VoiceId so that setters can reach it while it plays; one-shots are found again
 * just through the owner handle passed to Play. The system is looked up on first need and its
 * pointer kept, and while that pointer is null this source cannot have started anything.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"

namespace sm {

ClipPtr AudioClipRef::Resolve(AudioSystem& audio) {
  // A failed load leaves clip null, so the next call asks again and gets the system's cached
  // answer. Once clip is set, a changed path has no effect.
  if (!clip && !path.empty()) clip = audio.LoadClip(path);
  return clip;
}

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
  t.Field<&AudioSource::clip>("clip");
  t.Field<&AudioSource::volume_>("volume");
  t.Field<&AudioSource::pitch_>("pitch");
  t.Field<&AudioSource::loop_>("loop");
  t.Field<&AudioSource::playOnAwake>("playOnAwake");
  t.Method<&AudioSource::Play>("Play");
  // The cast picks the overload without arguments.
  t.Method<static_cast<void (AudioSource::*)()>(&AudioSource::PlayOneShot)>("PlayOneShot");
  t.Method<&AudioSource::Stop>("Stop");
}

AudioSystem& AudioSource::audio() {
  if (!audio_) audio_ = &world().GetSystem<AudioSystem>();
  return *audio_;
}

ClipPtr AudioSource::ResolvedClip() { return clip.Resolve(audio()); }

void AudioSource::SetVolume(float v) {
  volume_ = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : volume_;
  if (main_) audio().SetParams(main_, {volume_, pitch_, loop_});
}

void AudioSource::SetPitch(float p) {
  pitch_ = std::isfinite(p) ? std::clamp(p, AudioSystem::MIN_PITCH, AudioSystem::MAX_PITCH) : pitch_;
  if (main_) audio().SetParams(main_, {volume_, pitch_, loop_});
}

void AudioSource::SetLoop(bool on) {
  loop_ = on;
  if (main_) audio().SetParams(main_, {volume_, pitch_, loop_});
}

void AudioSource::Play() {
  AudioSystem& a = audio();
  // Stopping first frees a voice that still has this clip's buffer attached, which the new Play
  // can then reuse.
  a.Stop(main_);
  main_ = a.Play(ResolvedClip(), {volume_, pitch_, loop_}, handle());
}

void AudioSource::PlayOneShot(const ClipPtr& c, float volumeScale) {
  // The product may exceed 1, as with 0.5 * 3; the system clamps it to 1.
  float v = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 1.0f;
  (void)audio().Play(c, {volume_ * v, pitch_, false}, handle());
}

void AudioSource::Stop() {
  if (!audio_) return;
  audio_->StopOwner(handle());
  main_ = {};
}

bool AudioSource::isPlaying() const { return audio_ && audio_->IsOwnerPlaying(handle()); }

void AudioSource::Awake() {
  // Content may hold out-of-range numbers; the setters' clamping is the one rule.
  SetVolume(volume_);
  SetPitch(pitch_);
}

void AudioSource::OnEnable() {
  if (playOnAwake && (clip.clip || !clip.path.empty())) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace sm
