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
  // The app may have filled the library before its first scene (whose objects resolve their materials as they are
  // built): reading and decoding the same file again would only cost start-up time.
  std::filesystem::path materials = s.contentDir / "materials.json";
  MaterialLibrary& library = MaterialLibrary::Of(world);
  if (!s.contentDir.empty() && std::filesystem::exists(materials, ec) &&
      library.loadedFile() != std::filesystem::weakly_canonical(materials, ec)) {
    if (Result<void> loaded = library.LoadFile(materials); !loaded) LogError("app", loaded.error());
  }
}

}  // namespace sm
