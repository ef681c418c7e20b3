#pragma once
// Worlds that run the shipped content: every component type registered, the project physics layers and the material
// library loaded, a portrait reference screen.
#include <filesystem>
#include <memory>
#include <string>

#include "PelluxRunTime/effects/effects_types.h"
#include "game/flow/flow_types.h"
#include "game/hud/hud_types.h"
#include "game/play/play_types.h"
#include "platform/content/content.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/physics/physics_settings.h"
#include "platform/physics/physics_types.h"
#include "platform/render/material_library.h"
#include "platform/render/render_types.h"
#include "tests/support/headless.h"

namespace sm::test {

inline const std::filesystem::path CONTENT = std::filesystem::path(SM_SOURCE_DIR) / "content";

inline void RegisterGameTypes() {
  RegisterPhysicsTypes();
  RegisterRenderTypes();
  RegisterEffectsTypes();
  RegisterFlowTypes();
  RegisterHudTypes();
  RegisterPlayTypes();
  std::string error;
  auto physics = PhysicsSettings::Load(CONTENT / "physics.json", error);
  if (physics) PhysicsSettings::SetProject(*physics);
}

/// A headless world over `build`, with the content's materials and a 1080 x 1920 screen.
inline std::unique_ptr<World> ContentWorld(std::vector<SceneDef> build) {
  auto w = std::make_unique<World>(Headless(std::move(build)));
  std::string error;
  if (!MaterialLibrary::Of(*w).LoadFile(CONTENT / "materials.json", error)) LogError("test", error);
  w->GetSystem<InputSystem>().SetScreenSize(1080, 1920);
  return w;
}

/// A world whose only scene is `file` (relative to content/), loaded at once.
inline std::unique_ptr<World> SceneWorld(const std::string& file, std::string* error = nullptr) {
  auto w = ContentWorld({content::SceneFromFile(CONTENT, file)});
  const bool ok = w->LoadSceneNow(0);
  if (error && !ok) *error = "failed to load " + file;
  return w;
}

}  // namespace sm::test
