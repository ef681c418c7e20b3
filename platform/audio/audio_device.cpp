/*
 * Opens and closes an OpenAL device with its context, and mixes the loopback device by hand. Open
 * closes what was open, tries the default device if asked to, then falls back to the loopback one;
 * both paths store the device and context only once both exist, so a failed attempt leaves the
 * object closed. The current context belongs to the whole process, so a file-wide pointer tracks
 * it, and MakeCurrent has to run before OpenAL calls meant for this device.
 */
#include "platform/audio/audio_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#ifndef __EMSCRIPTEN__
#include <AL/alext.h>  // the loopback device of the silent output (the browser's OpenAL has none)
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <unistd.h>
#define SM_HAVE_FD_REDIRECT 1
#endif

#include "platform/core/log.h"

namespace sm {
namespace {

ALCcontext* currentContext = nullptr;  // the context we last made current (OpenAL's is process-wide)

// Keeps the process's stderr pointed at /dev/null while alive: the sound libraries report a missing card there.
class MutedStderr {
 public:
  MutedStderr() {
#ifdef SM_HAVE_FD_REDIRECT
    // Flushing first sends text already buffered to the real stderr; the flush in the destructor
    // likewise empties text buffered while muted into /dev/null before the descriptor is restored.
    std::fflush(stderr);
    saved_ = dup(2);
    int devnull = open("/dev/null", O_WRONLY);
    // Redirects only when the old descriptor was saved, as it could not be put back otherwise.
    if (saved_ >= 0 && devnull >= 0) dup2(devnull, 2);
    if (devnull >= 0) close(devnull);
#endif
  }
  ~MutedStderr() {
#ifdef SM_HAVE_FD_REDIRECT
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, 2);
      close(saved_);
    }
#endif
  }
  MutedStderr(const MutedStderr&) = delete;
  MutedStderr& operator=(const MutedStderr&) = delete;

 private:
  int saved_ = -1;
};

void QuietLibraryLog() {
  // Read once by the library at its first call; our own code checks every error it cares about.
  static bool done = [] {
#ifdef SM_HAVE_FD_REDIRECT
    // The last argument 0 means no overwrite, so a log level already set in the environment wins.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
#endif
    return true;
  }();
  (void)done;
}

}  // namespace

AudioDevice::~AudioDevice() { Close(); }

bool AudioDevice::Open(AudioOutput output) {
  Close();
  QuietLibraryLog();
  if (output == AudioOutput::Auto && OpenDefault()) return true;
  if (OpenSilent()) {
    if (output == AudioOutput::Auto) LogInfo("audio", "no sound device; playing on the silent device");
    return true;
  }
  LogError("audio", "no OpenAL device could be opened (not even the silent one); sounds are skipped");
  return false;
}

bool AudioDevice::OpenDefault() {
  ALCdevice* dev = nullptr;
  {
    MutedStderr mute;
    dev = alcOpenDevice(nullptr);
  }
  if (!dev) return false;
  ALCcontext* ctx = alcCreateContext(dev, nullptr);
  if (!ctx) {
    alcCloseDevice(dev);
    return false;
  }
  device_ = dev;
  context_ = ctx;
  silent_ = false;
  const ALCchar* n = alcGetString(dev, ALC_DEVICE_SPECIFIER);
  name_ = n ? n : "default";
  MakeCurrent();
  return true;
}

bool AudioDevice::OpenSilent() {
#ifdef __EMSCRIPTEN__
  return false;
#else
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
  auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  if (!openLoopback) return false;
  ALCdevice* dev = openLoopback(nullptr);
  if (!dev) return false;
  // The format must match scratch_, which holds interleaved stereo int16_t values. The final 0
  // ends the attribute list.
  const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                          ALC_FREQUENCY, SILENT_RATE, 0};
  ALCcontext* ctx = alcCreateContext(dev, attrs);
  if (!ctx) {
    alcCloseDevice(dev);
    return false;
  }
  device_ = dev;
  context_ = ctx;
  silent_ = true;
  name_ = "silent";
  pendingFrames_ = 0;
  MakeCurrent();
  return true;
#endif
}

void AudioDevice::Close() {
  if (!device_) return;
  auto* ctx = static_cast<ALCcontext*>(context_);
  if (ctx) {
    // A context has to stop being current before it is destroyed, and the device is closed after
    // its context. Another device's context is left current.
    if (currentContext == ctx) {
      alcMakeContextCurrent(nullptr);
      currentContext = nullptr;
    }
    alcDestroyContext(ctx);
  }
  alcCloseDevice(static_cast<ALCdevice*>(device_));
  device_ = nullptr;
  context_ = nullptr;
  silent_ = false;
  name_.clear();
}

void AudioDevice::MakeCurrent() {
  auto* ctx = static_cast<ALCcontext*>(context_);
  if (!ctx || currentContext == ctx) return;
  alcMakeContextCurrent(ctx);
  currentContext = ctx;
}

void AudioDevice::Mix(float seconds) {
#ifdef __EMSCRIPTEN__
  // Never silent in the browser: WebAudio mixes on its own clock.
  (void)seconds;
  (void)scratch_;
  pendingFrames_ = 0;
#else
  // Written as a negated comparison so that a NaN is turned away together with zero and negative
  // times.
  if (!silent_ || !device_ || !(seconds > 0)) return;
  static auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!render) return;
  MakeCurrent();
  // The fraction of a frame is carried over: a step of 1/60 s is 367.5 frames, so the first call
  // renders 367 and the next 368. The cap limits one call to about 5512 frames, rendered in chunks
  // of at most 512.
  pendingFrames_ += double(std::min(seconds, 0.25f)) * SILENT_RATE;
  const int chunk = int(scratch_.size() / 2);
  while (pendingFrames_ >= 1.0) {
    int frames = int(std::min<double>(pendingFrames_, chunk));
    render(static_cast<ALCdevice*>(device_), scratch_.data(), frames);
    pendingFrames_ -= frames;
  }
#endif
}

}  // namespace sm
