// The game's sounds in a shipped level, played with touch input as a player would.
#include <gtest/gtest.h>

#include "PelluxRunTime/input/drag.h"
#include "game/play/ball_launcher.h"
#include "game/play/game_sound.h"
#include "game/play/soft_ball.h"
#include "platform/audio/audio_system.h"
#include "platform/render/ui/rect_transform.h"
#include "tests/game/play/content_fixture.h"

namespace sm {
namespace {

// Loads the first level headless with silent output and compares two taps made once the launcher
// is ready again: one on the sound button, which must flip mute and leave the waiting ball alone,
// and one on the play area, which must fire. The launcher's cool-down flag serves as the sign that
// a shot went off.
constexpr float DT = 1.0f / 60.0f;

TEST(LevelSound, TheSoundButtonTogglesWithoutFiringAndShotsStillFireElsewhere) {
  auto world = test::ContentWorld({content::SceneFromFile(test::CONTENT, "scenes/level_01.json")});
  world->GetSystem<AudioSystem>().SetOutput(AudioOutput::Silent);
  ASSERT_TRUE(world->LoadSceneNow(0));
  InputSystem& input = world->GetSystem<InputSystem>();
  // Frames run between press and release, so the two are handled in separate frames, and the
  // release has taken effect by the time tap returns.
  auto tap = [&](Vec2 at) {
    input.Feed({InputEventType::PointerDown, KeyCode::None, at});
    test::Run(*world, 2, DT);
    input.Feed({InputEventType::PointerUp, KeyCode::None, at});
    test::Run(*world, 2, DT);
  };
  ASSERT_NE(GameSound::instance.get(), nullptr) << "the play area carries the game's sounds";
  std::vector<BallLauncher*> launchers;
  world->FindObjectsOfType(launchers);
  ASSERT_EQ(launchers.size(), 1u);
  BallLauncher* launcher = launchers[0];

  test::Run(*world, 3, DT);
  tap({540, 700});  // the first touch starts the level, its release fires
  ASSERT_TRUE(launcher->inCD());
  test::Run(*world, 70, DT);  // the cool-down is over: a preview waits
  ASSERT_FALSE(launcher->inCD());
  Ref<SoftBall> preview = launcher->previewBall;
  ASSERT_TRUE(preview);

  Object* button = world->Find("HUD")->transform()->Find("SafeArea/InGamePanel/SoundButton")->gameObject();
  Vec3 c[4];
  button->GetComponent<RectTransform>()->GetWorldCorners(c);
  // Corners 0 and 2 are diagonal opposites, so their mean is the button's centre.
  tap(Vec2(c[0] + c[2]) * 0.5f);
  EXPECT_TRUE(world->GetSystem<AudioSystem>().muted()) << "the tap reached the button";
  EXPECT_FALSE(launcher->inCD()) << "and it did not fire a shot";
  EXPECT_EQ(launcher->previewBall, preview);

  tap({540, 700});
  EXPECT_TRUE(launcher->inCD()) << "a tap on the play area still fires";
}

}  // namespace
}  // namespace sm
