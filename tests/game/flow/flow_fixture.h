#pragma once
// Build lists made in code for the game-flow tests: a boot scene (launcher, optionally a level loader) and level
// scenes that carry a LevelMark with their number.
#include <string>
#include <vector>

#include "game/flow/game_launcher.h"
#include "game/flow/level_loader.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "tests/support/headless.h"

namespace sm::test {

/// Marks a level scene or a level template; `id` survives cloning.
struct LevelMark : Component {
  SM_COMPONENT(LevelMark, Component)
  int id = -1;
  static void Reflect(TypeBuilder<LevelMark>& t) { t.Field<&LevelMark::id>("id"); }
};

inline SceneDef BootScene(bool withLoader = true) {
  return {"boot", [withLoader](World& w, std::string&) {
            // Launcher first: both ask for a scene in their Start and the last request of a frame wins.
            w.CreateObject("Launcher")->AddComponent<GameLauncher>();
            if (withLoader) w.CreateObject("Loader")->AddComponent<LevelLoader>();
            return true;
          }};
}

inline SceneDef MarkedScene(int id) {
  return {"level" + std::to_string(id), [id](World& w, std::string&) {
            w.CreateObject("Level " + std::to_string(id))->AddComponent<LevelMark>()->id = id;
            return true;
          }};
}

/// Boot scene plus `levels` level scenes (build indices 1..levels).
inline std::vector<SceneDef> SceneGame(int levels) {
  std::vector<SceneDef> list{BootScene()};
  for (int i = 1; i <= levels; ++i) list.push_back(MarkedScene(i));
  return list;
}

/// The id of the level scene that is loaded now (the first LevelMark at the scene's root), or -1.
inline int LoadedMark(World& w) {
  std::vector<Object*> roots;
  w.GetRootObjects(roots);
  for (Object* o : roots)
    if (o->isLive() && !o->isDestroying() && o->sceneIndex() >= 0)
      if (auto* m = o->GetComponent<LevelMark>()) return m->id;
  return -1;
}

}  // namespace sm::test
