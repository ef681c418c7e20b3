#pragma once
/// Audio clips: 16-bit PCM sample data in memory, loaded from WAV files or synthesised in code.
///
/// A clip is immutable once made and shared through `ClipPtr`; sources and the audio system keep it alive while it
/// plays. The device-side buffer is made by the audio system on first play (see audio_system.h), so clips can be
/// loaded and generated with no sound device at all.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.h"

namespace sm {

struct AudioClip {
  std::string name;              // file path or generator name, for log lines
  int sampleRate = 44100;        // frames per second
  int channels = 1;              // 1 (mono) or 2 (stereo)
  std::vector<int16_t> samples;  // interleaved, channels * frames values

  /// Number of sample frames (one value per channel each).
  [[nodiscard]] size_t frameCount() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
  /// Length in seconds at pitch 1.
  [[nodiscard]] float length() const { return sampleRate > 0 ? float(frameCount()) / float(sampleRate) : 0.0f; }
};

using ClipPtr = std::shared_ptr<const AudioClip>;

/// A loaded clip (never null) or the reason there is none ("<name>: <what>", naming the byte offset where it helps).
using ClipResult = Result<ClipPtr>;

/// Reads a RIFF/WAVE file of PCM samples, 8- or 16-bit, mono or stereo (8-bit is widened to 16-bit).
[[nodiscard]] ClipResult LoadWav(const std::filesystem::path& file);
/// Parses WAV bytes already in memory; `name` is used in the error text and as the clip's name.
[[nodiscard]] ClipResult ParseWav(std::span<const uint8_t> bytes, std::string_view name);
/// Encodes a clip as a 16-bit PCM WAV file image.
[[nodiscard]] std::vector<uint8_t> EncodeWav(const AudioClip& clip);
/// Writes EncodeWav(clip) to `file`; false with `error` set when the file cannot be written.
[[nodiscard]] bool SaveWav(const AudioClip& clip, const std::filesystem::path& file, std::string& error);

}  // namespace sm
