#pragma once
/// The world's audio: the device, a fixed set of voices (OpenAL sources) and the device buffers of clips.
///
/// Created on first use by world.GetSystem<AudioSystem>(); the device opens lazily at the first played sound, so a
/// test or driver may pick the output first with SetOutput. Voices are reclaimed in the Render phase (step 7), after
/// the silent device has mixed this frame's unscaled time. Sounds are not positional: every voice plays at the
/// listener. Main thread only.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"
#include "platform/core/handle.h"
#include "platform/core/system.h"

namespace sm {

/// One playing sound; zero-initialised means none. Stale ids (voice reused) read as not playing.
struct VoiceId {
  uint32_t index = 0;  // 1-based slot
  uint32_t generation = 0;
  [[nodiscard]] explicit operator bool() const { return index != 0; }
};

struct VoiceParams {
  float volume = 1;  // 0..1
  float pitch = 1;   // AudioSystem::MIN_PITCH..MAX_PITCH; 2 is an octave up and twice as fast
  bool loop = false;
};

class AudioSystem final : public WorldSystem {
 public:
  explicit AudioSystem(World& world);
  ~AudioSystem() override;

  static constexpr int VOICE_COUNT = 32;
  static constexpr float MIN_PITCH = 0.05f;
  static constexpr float MAX_PITCH = 8.0f;

  /// Chooses the output; when a device is already open it is reopened (every playing sound stops).
  void SetOutput(AudioOutput output);
  /// Opens the device now if it is not open yet; false when no device could be opened at all.
  bool EnsureDevice();
  [[nodiscard]] bool hasDevice() const { return device_.isOpen(); }
  [[nodiscard]] bool isSilent() const { return device_.isSilent(); }
  [[nodiscard]] const std::string& deviceName() const { return device_.name(); }
  /// Master mute: every voice keeps playing (so timing and voice use stay the same) but nothing is heard. Applies at
  /// once and to a device opened later.
  void SetMuted(bool on);
  [[nodiscard]] bool muted() const { return muted_; }

  /// Folder that relative clip paths are read from (default: $SM_CONTENT_DIR, else "content").
  void SetContentRoot(std::filesystem::path root) { contentRoot_ = std::move(root); }
  /// A clip by content path ("sounds/pop.wav") or generator name ("synth:bloop", "synth:chime", "synth:launch"), loaded once and
  /// cached by name. Null (logged once per name) when the file is missing or bad.
  [[nodiscard]] ClipPtr LoadClip(std::string_view path);
  /// Whether LoadClip(path) would give a clip, with LoadClip's error when not; generated clips are not made, files
  /// are read and decoded (nothing is cached). For content checks.
  [[nodiscard]] Result<void> CheckClip(std::string_view path) const;

  /// Gives `clip` its device buffer now (opening the device when it is not open yet) and attaches it to a few idle
  /// voices, so that its plays allocate nothing. For a scene's load.
  void Preload(const ClipPtr& clip);
  /// Starts `clip` on a free voice owned by `owner` (a component handle, for StopOwner). When all voices are busy
  /// the oldest non-looping one is taken over. None when there is no device or every voice loops.
  VoiceId Play(const ClipPtr& clip, const VoiceParams& params, Handle owner);
  void Stop(VoiceId v);
  /// Applies volume, pitch and loop to a playing voice (no effect on a stale id).
  void SetParams(VoiceId v, const VoiceParams& params);
  [[nodiscard]] bool IsPlaying(VoiceId v) const;
  /// Stops every voice started for `owner`.
  void StopOwner(Handle owner);
  /// True while any voice started for `owner` plays.
  [[nodiscard]] bool IsOwnerPlaying(Handle owner) const;
  /// Number of voices playing now (for tests and the debug overlay).
  [[nodiscard]] int playingCount() const;
  /// Pitch of a playing voice as the device has it (0 for none); lets tests see what reached the device.
  [[nodiscard]] float DevicePitch(VoiceId v) const;

  void Render() override;
  void SceneLoaded() override { SweepBuffers(); }

 private:
  std::filesystem::path ClipFile(std::string_view path) const;  // a content path under the content root
  struct Voice {
    uint32_t source = 0;  // ALuint
    uint32_t generation = 1;
    bool active = false;
    bool loop = false;
    uint32_t bound = 0;        // the buffer attached to the source (ALuint), kept when the voice is released
    uint64_t startSerial = 0;  // for taking over the oldest
    Handle owner;
    ClipPtr clip;  // keeps the buffer's clip alive while it plays
  };
  struct BufferEntry {
    std::weak_ptr<const AudioClip> clip;
    uint32_t buffer = 0;  // ALuint
  };

  Voice* Find(VoiceId v);
  const Voice* Find(VoiceId v) const;
  bool SourcePlaying(const Voice& v) const;
  void Release(Voice& v);
  uint32_t BufferOf(const ClipPtr& clip);
  void Bind(Voice& v, uint32_t buffer);
  void DeleteBuffer(uint32_t buffer);
  void SweepBuffers();
  void CloseDevice();

  AudioOutput output_ = AudioOutput::Auto;
  mutable AudioDevice device_;  // mutable: queries make its context current
  bool openFailed_ = false;
  bool muted_ = false;
  std::array<Voice, VOICE_COUNT> voices_{};
  uint64_t serial_ = 0;
  std::unordered_map<const AudioClip*, BufferEntry> buffers_;
  size_t sweepAt_ = 64;
  std::filesystem::path contentRoot_;
  std::unordered_map<std::string, ClipPtr> clipCache_;  // by name; null entries remember failures
  bool warnedAllLooping_ = false;
};

}  // namespace sm
