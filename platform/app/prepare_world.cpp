#include <filesystem>

#include "platform/app/app_types.h"
#include "platform/app/headless_driver.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/render/material_library.h"
#include "platform/render/texture.h"

// Every driver (headless, windowed, the browser's) prepares its world the same way, so this lives apart from them.
namespace sm {

void PrepareWorldForDriver(World& world, const DriverSettings& s, int screenWidth, int screenHeight) {
  RegisterAppTypes();
  world.GetSystem<InputSystem>().SetScreenSize(screenWidth, screenHeight);
  std::error_code ec;
  if (!s.contentDir.empty()) TextureLibrary::Of(world).SetRoot(s.contentDir);
  std::filesystem::path materials = s.contentDir / "materials.json";
  if (!s.contentDir.empty() && std::filesystem::exists(materials, ec)) {
    if (Result<void> loaded = MaterialLibrary::Of(world).LoadFile(materials); !loaded) LogError("app", loaded.error());
  }
}

}  // namespace sm
