/*
 * Holds the run to one launcher, then leaves the boot scene.
 */
#include "game/flow/game_launcher.h"

#include "platform/core/object.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace sm {

void GameLauncher::Awake() {
  if (GameLauncher* live = instance.get(); live && live != this) {
    world().Destroy(gameObject());
    // Returns before the assignment below, so `instance` keeps naming the live launcher.
    return;
  }
  instance = this;
  world().DontDestroyOnLoad(gameObject());
}

void GameLauncher::Start() {
  Time::SetTargetFrameRate(TARGET_FRAME_RATE);
  world().LoadScene(1);
}

}  // namespace sm
