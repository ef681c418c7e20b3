#include "game/startup/startup_types.h"

#include "PelluxRunTime/spawn/spawn_types.h"
#include "game/hud/hud_types.h"
#include "game/play/play_types.h"
#include "platform/content/content_types.h"

namespace sm {

void RegisterStartupTypes() {
  RegisterPlayTypes();
  RegisterSpawnTypes();
  RegisterHudTypes();
  RegisterContentTypes();
}

}  // namespace sm
