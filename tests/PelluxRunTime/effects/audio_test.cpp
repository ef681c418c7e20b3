/*
 * Exercises sound playback in a headless world with the output set to silent. The fixture steps
 * the world by hand, so quiet time lasts as long as a test asks, and the assertions read the pitch
 * left on the AudioSource and the number of sounds playing. The tests cover the pitch that climbs
 * with quick repeats, a node that lacks a part, and the shared global player.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "PelluxRunTime/effects/audio.h"
#include "PelluxRunTime/effects/audio_node.h"
#include "PelluxRunTime/effects/rising_pitch.h"
#include "platform/audio/clip_synth.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

struct AudioTest : ::testing::Test {
  World world{test::Headless()};
  AudioSystem& audio = world.GetSystem<AudioSystem>();
  ClipPtr blip = SynthBloop();
  AudioTest() { audio.SetOutput(AudioOutput::Silent); }
  void Seconds(float s, float dt = 0.01f) {
    // Rounding matters: a quotient such as 0.2 / 0.01 can land just below 20 in floats, and
    // truncation would then lose a frame.
    for (int i = 0, n = int(std::lround(s / dt)); i < n; ++i) world.Step(dt);
  }
  // An object carrying the three parts an AudioNode plays through.
  AudioNode* MakeNode() {
    Object* o = world.CreateObject("coin");
    o->AddComponent<AudioSource>()->playOnAwake = false;
    o->AddComponent<RisingPitch>();
    auto* n = o->AddComponent<AudioNode>();
    n->audioClip = AudioClipRef(blip);
    return n;
  }
};

TEST_F(AudioTest, PitchRisesThroughQuickSoundsAndFallsBackAfterAQuietSecond) {
  AudioNode* node = MakeNode();
  std::vector<float> heard;
  auto play = [&] {
    node->Play();
    heard.push_back(node->audioSource->pitch());
  };
  play();  // before the object's first frame: the parts are found at this first use
  Seconds(0.2f);
  play();
  Seconds(0.2f);
  play();
  Seconds(1.5f);
  play();
  ASSERT_EQ(heard.size(), 4u);
  EXPECT_FLOAT_EQ(heard[0], 1.0f);
  EXPECT_FLOAT_EQ(heard[1], 1.1f);
  EXPECT_NEAR(heard[2], 1.2f, 1e-6f);
  EXPECT_FLOAT_EQ(heard[3], 1.0f) << "1.5 s of quiet reset it";
  EXPECT_GE(audio.playingCount(), 1) << "the clip reached the device";

  Seconds(1.5f);
  // From a pitch of 1.0 in steps of 0.1, the eleventh sound reaches 2.0 and the twelfth would be
  // 2.1, so two equal last readings prove the cap.
  for (int i = 0; i < 12; ++i) {
    play();
    world.Step(0.05f);
  }
  EXPECT_NEAR(heard[heard.size() - 2], 2.0f, 1e-5f);
  EXPECT_NEAR(heard.back(), 2.0f, 1e-5f) << "it tops out at the high end of the range";
}

TEST_F(AudioTest, TheQuietTimeRunsOnRealTime) {
  AudioNode* node = MakeNode();
  node->Play();
  // Game time stands still for the 1.1 s, so a quiet timer on game time would leave the second
  // sound at 1.1.
  world.clock().timeScale = 0;
  Seconds(1.1f);
  node->Play();
  EXPECT_FLOAT_EQ(node->audioSource->pitch(), 1.0f) << "paused game time does not hold the pitch up";
}

TEST_F(AudioTest, ANodeWithoutItsPartsPlaysNothingAndSaysSoOnce) {
  LogCapture log;
  Object* o = world.CreateObject("bare");
  o->AddComponent<AudioSource>()->playOnAwake = false;
  // RisingPitch is left out while the source and the clip are there, so that one gap is what stops
  // playback.
  auto* n = o->AddComponent<AudioNode>();
  n->audioClip = AudioClipRef(blip);
  n->Play();
  n->Play();
  Seconds(0.05f);
  EXPECT_EQ(audio.playingCount(), 0);
  EXPECT_EQ(log.Count("AudioNode on 'bare' needs"), 1);
}

TEST_F(AudioTest, TheGlobalPlayerIsOneRunLongSourceThatOverlapsSounds) {
  AudioSource* s = Audio::Play(blip);
  ASSERT_NE(s, nullptr);
  Audio* a = Audio::instance();
  EXPECT_EQ(a->source.get(), s);
  EXPECT_EQ(a->gameObject()->name, "~Audio");
  EXPECT_EQ(GameUtilAudio::Play(blip), s) << "the game utilities' member plays on the same source";
  EXPECT_EQ(audio.playingCount(), 2) << "the second sound did not cut the first";
  AudioClipRef byName;
  byName.path = "synth:chime";
  EXPECT_EQ(Audio::Play(byName), s);
  EXPECT_NE(byName.clip, nullptr) << "resolved once and kept";
  EXPECT_EQ(audio.playingCount(), 3);
}

}  // namespace
}  // namespace sm
