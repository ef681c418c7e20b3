// The game's sounds and the player's mute switch, through the shipped HUD template.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "PelluxRunTime/effects/effects_types.h"
#include "PelluxRunTime/tween/tween_ext.h"
#include "game/flow/flow_types.h"
#include "game/flow/sound_setting.h"
#include "game/hud/hud_types.h"
#include "game/play/game_sound.h"
#include "game/play/play_types.h"
#include "platform/audio/audio_system.h"
#include "platform/content/content.h"
#include "platform/core/object.h"
#include "platform/core/stored_settings.h"
#include "platform/render/render_types.h"
#include "platform/render/ui/button.h"
#include "tests/support/headless.h"

namespace sm {
namespace {

const std::filesystem::path CONTENT = std::filesystem::path(SM_SOURCE_DIR) / "content";

class GameSoundTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterRenderTypes();
    RegisterEffectsTypes();
    RegisterFlowTypes();
    RegisterHudTypes();
    RegisterPlayTypes();
  }
  // A world storing its settings in `dir`, on the silent device, with the shipped HUD scene as its only scene.
  std::unique_ptr<World> Open(const std::filesystem::path& dir) {
    WorldSettings s = test::Headless({content::SceneFromFile(CONTENT, "scenes/hud_demo_1.json", "level")});
    s.inMemorySettings = false;
    s.dataDir = dir;
    auto w = std::make_unique<World>(std::move(s));
    w->GetSystem<AudioSystem>().SetOutput(AudioOutput::Silent);
    return w;
  }
  static Object* At(World& w, std::string_view path) {
    Object* hud = w.Find("HUD");
    Transform* t = hud ? hud->transform()->Find(path) : nullptr;
    return t ? t->gameObject() : nullptr;
  }
  static constexpr const char* BUTTON = "SafeArea/InGamePanel/SoundButton";
};

TEST_F(GameSoundTest, TheMuteButtonsChoiceSurvivesARestartAndHoldsFromTheFirstFrame) {
  test::TempDir dir;
  {
    auto w = Open(dir.path());
    ASSERT_TRUE(w->LoadSceneNow(0));
    Object* button = At(*w, BUTTON);
    ASSERT_NE(button, nullptr) << "the in-game HUD has a sound button";
    At(*w, "SafeArea/InGamePanel")->SetActive(true);  // what the first input does
    EXPECT_FALSE(w->GetSystem<AudioSystem>().muted()) << "sound is on by default";
    EXPECT_FALSE(At(*w, std::string(BUTTON) + "/Off")->activeSelf());
    button->GetComponent<Button>()->Click();
    EXPECT_TRUE(w->GetSystem<AudioSystem>().muted());
    EXPECT_EQ(w->storedSettings().GetInt(SoundSetting::SOUND_PREF, -1), 0) << "stored at once";
  }
  {
    auto w = Open(dir.path());
    // A level's sound object waking applies the stored switch, before any frame and any sound.
    w->CreateObject("Sound")->AddComponent<GameSound>();
    EXPECT_TRUE(w->GetSystem<AudioSystem>().muted()) << "muted from the first frame after a restart";
    ASSERT_TRUE(w->LoadSceneNow(0));
    w->Step(1.0f / 60);
    At(*w, "SafeArea/InGamePanel")->SetActive(true);
    EXPECT_TRUE(At(*w, std::string(BUTTON) + "/Off")->activeSelf()) << "the button shows it";
    At(*w, BUTTON)->GetComponent<Button>()->Click();
    EXPECT_FALSE(w->GetSystem<AudioSystem>().muted());
  }
  auto w = Open(dir.path());
  SoundSetting::Apply(*w);  // what the game does at start-up, before any scene
  EXPECT_FALSE(w->GetSystem<AudioSystem>().muted()) << "switched back on, and that was stored too";
}

TEST_F(GameSoundTest, MergesInQuickSuccessionRiseInPitchAndThePitchFallsBackAfterAPause) {
  World w{test::Headless()};
  AudioSystem& audio = w.GetSystem<AudioSystem>();
  audio.SetOutput(AudioOutput::Silent);
  auto* sound = w.CreateObject("Sound")->AddComponent<GameSound>();
  auto merge = [&] {
    TweenExt::Dispatch(nullptr, GameEvent::BallMerged);
    return sound->source->pitch();
  };
  EXPECT_FLOAT_EQ(merge(), 1.0f);
  w.Step(0.3f);
  EXPECT_FLOAT_EQ(merge(), 1.1f);
  w.Step(0.3f);
  EXPECT_NEAR(merge(), 1.2f, 1e-6f);
  for (int i = 0; i < 8; ++i) w.Step(0.2f);  // a pause of 1.6 s
  EXPECT_FLOAT_EQ(merge(), 1.0f);
  int before = audio.playingCount();
  TweenExt::Dispatch(nullptr, GameEvent::LevelComplete);
  EXPECT_FLOAT_EQ(sound->source->pitch(), 1.0f) << "the chime at its own pitch";
  EXPECT_EQ(audio.playingCount(), before + 1);
  GameSound::PlayLaunch();
  EXPECT_EQ(audio.playingCount(), before + 2);
}

TEST_F(GameSoundTest, AWindowedRunPlaysThroughTheDefaultOpenAlDevice) {
  World w{test::Headless()};
  AudioSystem& audio = w.GetSystem<AudioSystem>();  // Auto, as the window driver leaves it
  auto* sound = w.CreateObject("Sound")->AddComponent<GameSound>();
  sound->Launch();
  ASSERT_TRUE(audio.hasDevice());
  // The test environment names OpenAL's own null driver as the default output; a machine without any device
  // falls back to the silent one, which a windowed run does too.
  if (audio.isSilent()) GTEST_SKIP() << "no default OpenAL device here";
  EXPECT_NE(audio.deviceName(), "silent");
  EXPECT_EQ(audio.playingCount(), 1);
  sound->Merge();
  sound->Win();
  EXPECT_EQ(audio.playingCount(), 3);
}

TEST_F(GameSoundTest, TheWorstOverlapOfTheMixStaysBelowFullScale) {
  World w{test::Headless()};
  auto* sound = w.CreateObject("Sound")->AddComponent<GameSound>();
  AudioSystem& audio = w.GetSystem<AudioSystem>();
  ClipPtr launch = sound->launchClip.Resolve(audio), pop = sound->mergeClip.Resolve(audio),
          chime = sound->winClip.Resolve(audio);
  ASSERT_TRUE(launch && pop && chime);
  // The win chime starts with the last merge of a chain, a second pop and a launch on top, all peaks aligned.
  auto peakOf = [](const ClipPtr& c) {
    int p = 0;
    for (int16_t s : c->samples) p = std::max(p, std::abs(int(s)));
    return float(p) / 32767.0f;
  };
  float worst = peakOf(chime) * sound->winVolume + 2 * peakOf(pop) * sound->mergeVolume +
                peakOf(launch) * sound->launchVolume;
  EXPECT_LT(worst, 1.0f);
  EXPECT_GT(peakOf(pop) * sound->mergeVolume, 0.15f) << "and still clearly audible";
}

}  // namespace
}  // namespace sm
