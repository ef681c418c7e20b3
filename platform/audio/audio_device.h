#pragma once
/// One OpenAL device and its context: the real sound card when there is one, else a silent device.
///
/// Opening tries the system's default output first, with the process's stderr muted for the duration of the call
/// (the sound libraries print their own errors there when no card exists). When that fails, or when the silent
/// output is asked for, it opens OpenAL's loopback device and mixes it itself: Mix(seconds) renders that much audio
/// into a scratch buffer and discards it, so sources advance on the game's clock — playback state is exact and
/// repeatable in headless runs. (With ALSOFT_DRIVERS=null in the environment the "default" output is OpenAL's own
/// null device, which mixes on a thread in real time.)
#include <array>
#include <cstdint>
#include <string>

namespace sm {

enum class AudioOutput {
  Auto,    // the default device; the silent device when there is none
  Silent,  // always the silent device (mixed on the frame clock)
};

class AudioDevice {
 public:
  AudioDevice() = default;
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  /// Opens the device and makes its context current; false (logged) only when not even the silent one opens.
  bool Open(AudioOutput output);
  void Close();
  [[nodiscard]] bool isOpen() const { return context_ != nullptr; }
  /// True for the self-mixed silent device.
  [[nodiscard]] bool isSilent() const { return silent_; }
  /// The device's name as OpenAL reports it ("silent" for the loopback device).
  [[nodiscard]] const std::string& name() const { return name_; }
  /// Makes this device's context current (cheap when it already is).
  void MakeCurrent();
  /// Silent device only: advances every source by `seconds` (capped at 0.25 s per call; longer gaps are dropped).
  void Mix(float seconds);

  /// Output rate of the silent device, frames per second.
  static constexpr int SILENT_RATE = 22050;

 private:
  bool OpenDefault();
  bool OpenSilent();

  void* device_ = nullptr;   // ALCdevice*
  void* context_ = nullptr;  // ALCcontext*
  bool silent_ = false;
  std::string name_;
  double pendingFrames_ = 0;
  std::array<int16_t, 2 * 512> scratch_{};  // stereo frames rendered and thrown away
};

}  // namespace sm
