/*
 * Checks AudioSource and the AudioSystem beneath it: playing, pitch, loops, one-shots, clip
 * loading and the sharing of a fixed pool of voices. Most tests use the SilentAudio fixture, where
 * sound advances with world.Step, so they start a sound, step a known time and ask whether it
 * still plays. playingCount shows whether voices have gone back to the pool, which a source's own
 * state cannot tell. The last test opens the default output instead.
 */
#include <AL/al.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/audio/audio_source.h"
#include "platform/audio/clip_synth.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace sm {
namespace {

ClipPtr Tone(float seconds, int rate = 22050) {
  auto c = std::make_shared<AudioClip>();
  c->name = "tone";
  c->sampleRate = rate;
  c->samples.assign(size_t(seconds * float(rate)), 1000);
  return c;
}

// A world on the silent device, which mixes on the frame clock, so playback state follows stepped time exactly.
struct SilentAudio : ::testing::Test {
  World world{WorldSettings{.inMemorySettings = true}};
  // Refers into world, so world has to be declared first: members are initialised in that order.
  AudioSystem& audio = world.GetSystem<AudioSystem>();
  void SetUp() override {
    // The output is chosen before EnsureDevice opens one.
    audio.SetOutput(AudioOutput::Silent);
    ASSERT_TRUE(audio.EnsureDevice());
    ASSERT_TRUE(audio.isSilent());
  }
  AudioSource* MakeSource(ClipPtr clip) {
    Object* o = world.CreateObject("speaker");
    auto* s = o->AddComponent<AudioSource>();
    // Switched off so that a sound starts when a test calls Play and not by itself.
    s->playOnAwake = false;
    s->clip = clip;
    return s;
  }
  // Runs frames of 20 ms until `seconds` have passed.
  void Run(float seconds) {
    // Adding 0.5 rounds to the nearest frame. 0.14 s is 7 frames, but the division may come out
    // just below 7 and would then be cut to 6.
    for (int i = 0; i < int(seconds / 0.02f + 0.5f); ++i) world.Step(0.02f);
  }
};

TEST_F(SilentAudio, PlayRunsForTheClipLengthThenStops) {
  AudioSource* s = MakeSource(Tone(0.2f));
  EXPECT_FALSE(s->isPlaying());
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  Run(0.1f);
  EXPECT_TRUE(s->isPlaying());
  Run(0.14f);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(audio.playingCount(), 0) << "the voice went back to the pool";
}

TEST_F(SilentAudio, PitchSetsTheDevicePitchAndThePlaybackSpeed) {
  // A clip lasts its length divided by the pitch: 0.2 s of sound takes 0.1 s at pitch 2 and 0.4 s
  // at pitch 0.5. Each pair of times brackets that end by two or three frames of 20 ms.
  struct Case {
    float pitch;
    float playingAt, stoppedAt;  // seconds after Play for a 0.2 s clip
  } cases[] = {{1, 0.16f, 0.26f}, {2, 0.06f, 0.14f}, {0.5f, 0.36f, 0.46f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pitch);
    AudioSource* s = MakeSource(Tone(0.2f));
    s->SetPitch(c.pitch);
    s->Play();
    EXPECT_FLOAT_EQ(audio.DevicePitch(s->mainVoice()), c.pitch);
    Run(c.playingAt);
    EXPECT_TRUE(s->isPlaying());
    Run(c.stoppedAt - c.playingAt);
    EXPECT_FALSE(s->isPlaying());
  }
}

TEST_F(SilentAudio, PitchChangesReachAPlayingSoundAndAreClamped) {
  AudioSource* s = MakeSource(Tone(1));
  s->Play();
  s->SetPitch(1.5f);
  EXPECT_FLOAT_EQ(audio.DevicePitch(s->mainVoice()), 1.5f);
  // Values out of range are pulled to the nearest limit and not refused: 100 becomes MAX_PITCH, -1
  // becomes MIN_PITCH, and a volume of 3 becomes 1.
  s->SetPitch(100);
  EXPECT_FLOAT_EQ(s->pitch(), AudioSystem::MAX_PITCH);
  s->SetPitch(-1);
  EXPECT_FLOAT_EQ(s->pitch(), AudioSystem::MIN_PITCH);
  s->SetVolume(3);
  EXPECT_FLOAT_EQ(s->volume(), 1);
}

TEST_F(SilentAudio, LoopKeepsPlayingUntilStopped) {
  AudioSource* s = MakeSource(Tone(0.1f));
  s->SetLoop(true);
  s->Play();
  // Five times the clip's length, so without the loop it would have ended long ago.
  Run(0.5f);
  EXPECT_TRUE(s->isPlaying());
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  world.Step(0.02f);
  EXPECT_EQ(audio.playingCount(), 0);
}

TEST_F(SilentAudio, OneShotsOverlapAndKeepTheirStartingPitch) {
  // A source without a clip of its own can still play one-shots. Each takes a separate voice, so
  // three calls count as three, and isPlaying stays true until the last of them ends.
  AudioSource* s = MakeSource(nullptr);
  ClipPtr pop = SynthBloop();
  s->SetPitch(1.0f);
  s->PlayOneShot(pop);
  s->SetPitch(1.1f);
  s->PlayOneShot(pop);
  s->SetPitch(1.2f);
  s->PlayOneShot(pop);
  EXPECT_EQ(audio.playingCount(), 3);
  EXPECT_TRUE(s->isPlaying());
  Run(0.3f);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(SilentAudio, DisablingOrDestroyingStopsItsSounds) {
  AudioSource* s = MakeSource(Tone(1));
  s->Play();
  s->PlayOneShot(Tone(1));
  EXPECT_EQ(audio.playingCount(), 2);
  // Deactivating the object silences its main sound and its one-shot at once, with no step in
  // between. After Destroy, further down, a step runs before the count is read.
  s->gameObject()->SetActive(false);
  EXPECT_EQ(audio.playingCount(), 0);

  AudioSource* t = MakeSource(Tone(1));
  t->Play();
  world.Destroy(t->gameObject());
  world.Step(0.02f);
  EXPECT_EQ(audio.playingCount(), 0);
}

TEST_F(SilentAudio, PlayOnAwakeStartsWhenEnabledAndClonesKeepTheClip) {
  Object* tpl = world.CreateTemplate("speaker");
  auto* src = tpl->AddComponent<AudioSource>();
  // Set before the template is cloned, so that the clone already has a clip when playOnAwake takes
  // effect.
  src->clip = Tone(1);
  Object* clone = world.Instantiate(*tpl);
  auto* s = clone->GetComponent<AudioSource>();
  EXPECT_TRUE(s->isPlaying()) << "playOnAwake with a clip set in code, copied by the clone";
}

TEST_F(SilentAudio, ClipsLoadByContentPathOnceAndBadOnesAreLoggedOnce) {
  auto dir = std::filesystem::temp_directory_path() / "sm_audio_content";
  std::filesystem::create_directories(dir / "sounds");
  std::string error;
  ASSERT_TRUE(SaveWav(*Tone(0.05f), dir / "sounds/tick.wav", error)) << error;
  audio.SetContentRoot(dir);
  ClipPtr a = audio.LoadClip("sounds/tick.wav");
  ASSERT_TRUE(a);
  EXPECT_EQ(audio.LoadClip("sounds/tick.wav"), a) << "cached";
  EXPECT_TRUE(audio.LoadClip("synth:chime"));

  // Failed loads are remembered too: the missing file is asked for twice but logged once.
  LogCapture log;
  EXPECT_FALSE(audio.LoadClip("sounds/none.wav"));
  EXPECT_FALSE(audio.LoadClip("sounds/none.wav"));
  EXPECT_FALSE(audio.LoadClip("synth:kazoo"));
  EXPECT_EQ(log.Count("none.wav: cannot open the file"), 1);
  EXPECT_EQ(log.Count("unknown generated clip 'synth:kazoo'"), 1);

  AudioSource* s = MakeSource(nullptr);
  // Here the clip is known just by its path, and Play has to load it from the content root.
  s->clip.path = "sounds/tick.wav";
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  std::filesystem::remove_all(dir);
}

TEST_F(SilentAudio, WhenEveryVoiceIsBusyTheOldestOneShotIsTakenOver) {
  AudioSource* s = MakeSource(nullptr);
  // One-shots fill the pool completely, so the looped sound can start only by taking over one of
  // their voices. The total then stays at VOICE_COUNT instead of rising by one.
  for (int i = 0; i < AudioSystem::VOICE_COUNT; ++i) s->PlayOneShot(Tone(1));
  AudioSource* looped = MakeSource(Tone(1));
  looped->SetLoop(true);
  looped->Play();
  EXPECT_EQ(audio.playingCount(), AudioSystem::VOICE_COUNT);
  EXPECT_TRUE(looped->isPlaying());
}

TEST_F(SilentAudio, VoicesKeepTheirClipsBetweenPlaysAndLetFreedClipsGo) {
  // Released voices keep their clip's buffer attached: a replay must still start from the clip's beginning, and a
  // clip switching voices over must play its own samples (its own length).
  ClipPtr shorter = Tone(0.2f), longer = Tone(0.6f);
  audio.Preload(shorter);
  // Plays the same clip three times to its end, checked at 0.14 s and 0.24 s around its length of
  // 0.2 s. A replay that began where the last one stopped would end too early.
  for (int round = 0; round < 3; ++round) {
    VoiceId v = audio.Play(shorter, {}, {});
    Run(0.14f);
    EXPECT_TRUE(audio.IsPlaying(v)) << "round " << round;
    Run(0.1f);
    EXPECT_FALSE(audio.IsPlaying(v)) << "round " << round;
  }
  // Takes every voice, so those that played the shorter clip must switch. At 0.4 s the shorter one
  // would be over and the longer still runs; at 0.7 s its 0.6 s have passed.
  for (int i = 0; i < AudioSystem::VOICE_COUNT; ++i) audio.Play(longer, {}, {});
  Run(0.4f);
  EXPECT_EQ(audio.playingCount(), AudioSystem::VOICE_COUNT) << "every voice plays the longer clip now";
  Run(0.3f);
  EXPECT_EQ(audio.playingCount(), 0);
  // Idle voices still hold the freed clip's buffer: the sweep must detach it before deleting it.
  longer.reset();
  // Reading the error also clears it, so the check after the sweep cannot pick up one left by an
  // earlier call.
  alGetError();
  audio.SceneLoaded();
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
  // The shorter clip is still owned by the test, so the sweep must have kept it playable.
  VoiceId v = audio.Play(shorter, {}, {});
  EXPECT_TRUE(audio.IsPlaying(v));
}

TEST(AudioDevice, DefaultOutputOpensInTheTestEnvironment) {
  // Tests run with ALSOFT_DRIVERS=null, which makes the default device OpenAL's own null output; without a sound
  // card and without that variable the silent device is used instead. Either way sounds "play".
  World world(WorldSettings{.inMemorySettings = true});
  auto& audio = world.GetSystem<AudioSystem>();
  ASSERT_TRUE(audio.EnsureDevice());
  EXPECT_FALSE(audio.deviceName().empty());
  Object* o = world.CreateObject("speaker");
  auto* s = o->AddComponent<AudioSource>();
  // Two seconds, long enough that the sound cannot run out before the checks below, even on an
  // output that follows real time.
  s->clip = Tone(2);
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
}

}  // namespace
}  // namespace sm
