/*
 * Plays clips on a fixed set of OpenAL sources, called voices, and owns the device, the sample
 * buffers and the cache of loaded clips. The device opens on first need through EnsureDevice; Play
 * then finds or makes the clip's buffer, picks a voice and returns an id for it. Render advances
 * the silent device once per call and frees voices whose sound has ended. An active voice implies
 * an open device, because CloseDevice releases them all, so code that got a voice from Find need
 * not check again.
 */
#include "platform/audio/audio_system.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/audio/clip_synth.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace sm {
namespace {

// The finite test is needed because std::clamp lets a NaN through.
float ClampPitch(float p) { return std::isfinite(p) ? std::clamp(p, AudioSystem::MIN_PITCH, AudioSystem::MAX_PITCH) : 1.0f; }
float ClampVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f; }

}  // namespace

AudioSystem::AudioSystem(World& w) {
  world = &w;
  order = 100;  // after the renderer: mixing and voice reclaim go last in step 7
  // An unset or empty variable falls back to a folder relative to the working directory.
  if (const char* root = std::getenv("SM_CONTENT_DIR"); root && *root)
    contentRoot_ = root;
  else
    contentRoot_ = "content";
}

AudioSystem::~AudioSystem() { CloseDevice(); }

// Reopens at once only if a device was open; otherwise the choice waits for the next EnsureDevice.
// Reopening stops whatever plays. Clearing openFailed_ gives the new output its own attempt.
void AudioSystem::SetOutput(AudioOutput output) {
  output_ = output;
  openFailed_ = false;
  if (device_.isOpen()) {
    CloseDevice();
    EnsureDevice();
  }
}

bool AudioSystem::EnsureDevice() {
  if (device_.isOpen()) {
    device_.MakeCurrent();
    return true;
  }
  // A failure is remembered, so later plays neither retry nor log again until SetOutput is called.
  if (openFailed_) return false;
  if (!device_.Open(output_)) {
    openFailed_ = true;
    return false;
  }
  ALuint ids[VOICE_COUNT];
  // OpenAL keeps an error until it is read, so an old one is cleared here to keep the check below
  // about alGenSources alone.
  alGetError();
  alGenSources(VOICE_COUNT, ids);
  if (alGetError() != AL_NO_ERROR) {
    LogError("audio", Str("could not create ", VOICE_COUNT, " voices on '", device_.name(), "'; sounds are skipped"));
    device_.Close();
    openFailed_ = true;
    return false;
  }
  for (int i = 0; i < VOICE_COUNT; ++i) {
    Voice& v = voices_[size_t(i)];
    v.source = ids[i];
    // Non-positional: the voice sits on the listener whatever the listener does.
    alSourcei(ids[i], AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(ids[i], AL_POSITION, 0, 0, 0);
  }
  // The flag may have been set while no device was open, so it is applied to each newly opened
  // one.
  alListenerf(AL_GAIN, muted_ ? 0.0f : 1.0f);
  return true;
}

// Mutes through the listener's gain, so voices keep running and are in the right place when sound
// returns.
void AudioSystem::SetMuted(bool on) {
  muted_ = on;
  if (!device_.isOpen()) return;
  device_.MakeCurrent();
  alListenerf(AL_GAIN, muted_ ? 0.0f : 1.0f);
}

void AudioSystem::CloseDevice() {
  if (!device_.isOpen()) return;
  device_.MakeCurrent();
  // Sources go before buffers, since OpenAL refuses to delete a buffer still attached to a source.
  // Voice generations are kept, so ids from before the close stay invalid after a reopen.
  for (Voice& v : voices_) {
    if (v.active) Release(v);
    if (v.source) alDeleteSources(1, &v.source);
    v.source = 0;
    v.bound = 0;
  }
  for (auto& [clip, entry] : buffers_) alDeleteBuffers(1, &entry.buffer);
  buffers_.clear();
  device_.Close();
}

namespace {

struct GeneratedClip {
  const char* name;
  ClipPtr (*make)();
};
constexpr GeneratedClip GENERATED[] = {{"synth:bloop", [] { return SynthBloop(); }},
                                       {"synth:chime", [] { return SynthChime(); }},
                                       {"synth:launch", [] { return SynthLaunch(); }}};

const GeneratedClip* FindGenerated(std::string_view name) {
  for (const GeneratedClip& g : GENERATED)
    if (name == g.name) return &g;
  return nullptr;
}

std::string UnknownGenerated(std::string_view name) {
  std::string known;
  for (const GeneratedClip& g : GENERATED) known += (known.empty() ? "" : ", ") + std::string(g.name);
  return Str("unknown generated clip '", name, "' (known: ", known, ")");
}

}  // namespace

ClipPtr AudioSystem::LoadClip(std::string_view path) {
  std::string key(path);
  if (auto it = clipCache_.find(key); it != clipCache_.end()) return it->second;
  ClipPtr clip;
  if (const GeneratedClip* g = FindGenerated(key)) {
    clip = g->make();
  } else if (key.rfind("synth:", 0) == 0) {
    LogError("audio", UnknownGenerated(key));
  } else {
    ClipResult r = LoadWav(ClipFile(key));
    if (!r) LogError("audio", r.error());
    else clip = r.value();
  }
  // Failures are cached as null too, so a bad path is read and logged once. The key is the path as
  // given, so two spellings of one file make two entries.
  clipCache_.emplace(std::move(key), clip);
  return clip;
}

// Reports the problem to the caller without logging it or touching the cache. A path cached as
// null is read again, so a file that has since become readable passes here.
Result<void> AudioSystem::CheckClip(std::string_view path) const {
  if (FindGenerated(path)) return Result<void>::Ok();
  if (path.rfind("synth:", 0) == 0) return Result<void>::Fail(UnknownGenerated(path));
  if (auto it = clipCache_.find(std::string(path)); it != clipCache_.end() && it->second) return Result<void>::Ok();
  ClipResult r = LoadWav(ClipFile(path));
  if (!r) return Result<void>::Fail(r.error());
  return Result<void>::Ok();
}

std::filesystem::path AudioSystem::ClipFile(std::string_view path) const {
  std::filesystem::path file(path);
  return file.is_relative() ? contentRoot_ / file : file;
}

uint32_t AudioSystem::BufferOf(const ClipPtr& clip) {
  // Buffers are keyed by the clip's address, which a new clip can reuse after the old one is
  // freed. Comparing the locked weak pointer with the clip tells the two apart.
  auto it = buffers_.find(clip.get());
  if (it != buffers_.end()) {
    if (it->second.clip.lock() == clip) return it->second.buffer;
    // An old clip freed at this address: no voice plays its buffer any more.
    DeleteBuffer(it->second.buffer);
    buffers_.erase(it);
  }
  if (buffers_.size() >= sweepAt_) {
    SweepBuffers();
    // The next sweep waits until the count has doubled, with a floor of 64: 40 survivors give 80,
    // 20 give 64. This keeps sweeps rare however many clips are alive.
    sweepAt_ = std::max<size_t>(64, buffers_.size() * 2);
  }
  ALuint buf = 0;
  alGetError();
  alGenBuffers(1, &buf);
  ALenum format = clip->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
  alBufferData(buf, format, clip->samples.data(), ALsizei(clip->samples.size() * sizeof(int16_t)), clip->sampleRate);
  if (alGetError() != AL_NO_ERROR) {
    if (buf) alDeleteBuffers(1, &buf);
    LogError("audio", Str(clip->name, ": the device refused the sample data"));
    return 0;
  }
  buffers_[clip.get()] = {clip, buf};
  return buf;
}

void AudioSystem::SweepBuffers() {
  if (!device_.isOpen()) return;
  device_.MakeCurrent();
  for (auto it = buffers_.begin(); it != buffers_.end();) {
    // An active voice holds its clip, so an expired entry can be attached to idle voices at most,
    // and DeleteBuffer detaches those.
    if (it->second.clip.expired()) {
      DeleteBuffer(it->second.buffer);
      it = buffers_.erase(it);
    } else {
      ++it;
    }
  }
}

// Ids count voices from 1, and index 0 means none. The generation rejects stale ids: an id with
// generation 5 finds nothing once Release has moved its voice to 6.
AudioSystem::Voice* AudioSystem::Find(VoiceId id) {
  if (id.index == 0 || id.index > voices_.size()) return nullptr;
  Voice& v = voices_[id.index - 1];
  return v.active && v.generation == id.generation ? &v : nullptr;
}

const AudioSystem::Voice* AudioSystem::Find(VoiceId id) const {
  return const_cast<AudioSystem*>(this)->Find(id);
}

// Asks the device, because active stays true after a sound ends until Render releases the voice.
bool AudioSystem::SourcePlaying(const Voice& v) const {
  device_.MakeCurrent();
  ALint state = AL_STOPPED;
  alGetSourcei(v.source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING || state == AL_INITIAL;
}

void AudioSystem::DeleteBuffer(uint32_t buffer) {
  // A buffer still attached to a source cannot be deleted; only idle voices keep one.
  for (Voice& v : voices_)
    if (v.bound == buffer) Bind(v, 0);
  ALuint id = buffer;
  alDeleteBuffers(1, &id);
}

// Attaching a buffer to a source makes the library allocate, so a released voice keeps its buffer and plays it again
// without attaching it anew.
void AudioSystem::Bind(Voice& v, uint32_t buffer) {
  if (v.bound == buffer) return;
  alSourcei(v.source, AL_BUFFER, ALint(buffer));
  v.bound = buffer;
}

// Needs the context to be current. Dropping the clip lets it be freed, while the attached buffer
// stays until a sweep or another Bind; the new generation makes ids already handed out invalid.
void AudioSystem::Release(Voice& v) {
  alSourceStop(v.source);
  v.active = false;
  v.clip.reset();
  v.owner = {};
  ++v.generation;
}

void AudioSystem::Preload(const ClipPtr& clip) {
  if (!clip || clip->samples.empty() || !EnsureDevice()) return;
  const uint32_t buffer = BufferOf(clip);
  if (!buffer) return;
  // A few voices per clip, from those holding no buffer yet: enough for the sounds of a quick chain of merges. The
  // first starts of voices make the library allocate too (measured with bench/app's malloc counter): each voice is
  // started once here, silent and stopped at once, so that the plays in the level do not.
  constexpr int BOUND_PER_CLIP = VOICE_COUNT / 4;
  int bound = 0;
  // Active voices count as well, so a repeated call for the same clip attaches nothing more once
  // its share is reached.
  for (const Voice& v : voices_) bound += v.bound == buffer ? 1 : 0;
  for (Voice& v : voices_)
    if (bound < BOUND_PER_CLIP && !v.active && v.bound == 0) {
      Bind(v, buffer);
      ++bound;
      // The zero gain stays on the source; Play sets the gain anew before each start.
      alSourcef(v.source, AL_GAIN, 0.0f);
      alSourcePlay(v.source);
      alSourceStop(v.source);
    }
}

VoiceId AudioSystem::Play(const ClipPtr& clip, const VoiceParams& params, Handle owner) {
  if (!clip || clip->samples.empty() || !EnsureDevice()) return {};
  uint32_t buffer = BufferOf(clip);
  if (!buffer) return {};
  // An idle voice holding this clip's buffer, else one holding none, else any idle one.
  Voice* slot = nullptr;
  // Lower is better, and 3 is worse than any idle voice, so the first one found is taken. An empty
  // voice beats one with another clip's buffer, which keeps that clip's attachment for its next
  // play.
  int rank = 3;
  for (Voice& v : voices_) {
    if (v.active) continue;
    const int r = v.bound == buffer ? 0 : v.bound == 0 ? 1 : 2;
    if (r < rank) {
      slot = &v;
      rank = r;
    }
    if (rank == 0) break;
  }
  if (!slot) {
    // With no idle voice, the non-looping one with the lowest serial, the one started longest ago,
    // is cut off. Looping sounds are never taken.
    for (Voice& v : voices_)
      if (!v.loop && (!slot || v.startSerial < slot->startSerial)) slot = &v;
    if (!slot) {
      if (!warnedAllLooping_) LogWarning("audio", Str("all ", VOICE_COUNT, " voices hold looping sounds; '", clip->name, "' is skipped"));
      warnedAllLooping_ = true;
      return {};
    }
    // Stops the source so that Bind may change its buffer, and makes the former holder's id stale
    // so it cannot control the new sound.
    Release(*slot);
  }
  slot->active = true;
  slot->loop = params.loop;
  slot->owner = owner;
  slot->clip = clip;
  slot->startSerial = ++serial_;
  Bind(*slot, buffer);
  alSourcef(slot->source, AL_GAIN, ClampVolume(params.volume));
  alSourcef(slot->source, AL_PITCH, ClampPitch(params.pitch));
  alSourcei(slot->source, AL_LOOPING, params.loop ? AL_TRUE : AL_FALSE);
  alSourcePlay(slot->source);
  return {uint32_t(slot - voices_.data()) + 1, slot->generation};
}

void AudioSystem::Stop(VoiceId id) {
  if (Voice* v = Find(id)) {
    device_.MakeCurrent();
    Release(*v);
  }
}

void AudioSystem::SetParams(VoiceId id, const VoiceParams& params) {
  Voice* v = Find(id);
  if (!v) return;
  device_.MakeCurrent();
  // Kept in step with the source because Play reads this flag when it looks for a voice to cut
  // off.
  v->loop = params.loop;
  alSourcef(v->source, AL_GAIN, ClampVolume(params.volume));
  alSourcef(v->source, AL_PITCH, ClampPitch(params.pitch));
  alSourcei(v->source, AL_LOOPING, params.loop ? AL_TRUE : AL_FALSE);
}

bool AudioSystem::IsPlaying(VoiceId id) const {
  const Voice* v = Find(id);
  return v && SourcePlaying(*v);
}

void AudioSystem::StopOwner(Handle owner) {
  // An empty handle is turned away, as it would otherwise match voices started without an owner.
  if (!device_.isOpen() || !owner) return;
  device_.MakeCurrent();
  for (Voice& v : voices_)
    if (v.active && v.owner == owner) Release(v);
}

bool AudioSystem::IsOwnerPlaying(Handle owner) const {
  if (!owner) return false;
  for (const Voice& v : voices_)
    if (v.active && v.owner == owner && SourcePlaying(v)) return true;
  return false;
}

int AudioSystem::playingCount() const {
  int n = 0;
  for (const Voice& v : voices_)
    if (v.active && SourcePlaying(v)) ++n;
  return n;
}

// Reads the value back from the source, so it shows the pitch after clamping; 0 means the id is no
// longer valid.
float AudioSystem::DevicePitch(VoiceId id) const {
  const Voice* v = Find(id);
  if (!v) return 0;
  device_.MakeCurrent();
  ALfloat p = 0;
  alGetSourcef(v->source, AL_PITCH, &p);
  return p;
}

void AudioSystem::Render() {
  if (!device_.isOpen()) return;
  device_.MakeCurrent();
  // Mixing comes before the scan, so a sound that ends within this step frees its voice in the
  // same call. On a real device Mix returns at once and the scan alone does the work.
  device_.Mix(world->clock().unscaledDeltaTime);
  for (Voice& v : voices_)
    if (v.active && !SourcePlaying(v)) Release(v);
}

}  // namespace sm
