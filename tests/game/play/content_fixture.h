#pragma once
// Worlds that run the shipped content as the game does: the game's start-up on content/, the material library
// loaded, a portrait reference screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game/startup/startup.h"
#include "platform/content/content.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/render/material_library.h"
#include "tests/support/headless.h"

namespace sm::test {

inline const std::filesystem::path CONTENT = std::filesystem::path(SM_SOURCE_DIR) / "content";

/// The game's start-up on the shipped content; a failure fails the calling test (and gives the defaults).
inline GameStart StartShippedGame() {
  Result<GameStart> start = StartGame(CONTENT);
  if (!start) {
    ADD_FAILURE() << "the game's start-up failed: " << start.error();
    return GameStart{CONTENT, InputSettings::Defaults()};
  }
  return std::move(*start);
}

/// A headless world over `build` after the game's start-up, with the content's materials and a 1080 x 1920 screen.
inline std::unique_ptr<World> ContentWorld(std::vector<SceneDef> build) {
  const GameStart start = StartShippedGame();
  auto w = std::make_unique<World>(Headless(std::move(build)));
  start.ApplyTo(*w);
  Result<void> materials = MaterialLibrary::Of(*w).LoadFile(CONTENT / "materials.json");
  EXPECT_TRUE(materials) << materials.error();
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
