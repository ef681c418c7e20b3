#include "game/flow/level_loader.h"

#include <climits>

#include "platform/core/object.h"
#include "platform/core/stored_settings.h"
#include "platform/core/world.h"

namespace sm {

void LevelLoader::Reflect(TypeBuilder<LevelLoader>& t) {
  t.Method<&LevelLoader::LoadLevelOnStart>("LoadLevelOnStart");
  t.Method<&LevelLoader::LoadNextLevel>("LoadNextLevel");
  t.Method<&LevelLoader::LoadRandomLevel>("LoadRandomLevel");
}

int LevelLoader::levelCount() {
  World* w = World::Current();
  return w ? w->sceneCount() - 1 : 0;
}

int LevelLoader::level() {
  // A damaged store can hold 0 (the boot scene: the game would wait there for ever), a negative number or more than
  // an int: the progress is at least the first level and at most the largest int.
  int64_t v = Prefs::GetInt64(LEVEL_PREF, LEVEL_DEFAULT);
  return v < 1 ? 1 : v > INT_MAX ? INT_MAX : int(v);
}

void LevelLoader::SetLevel(int value) { Prefs::SetInt(LEVEL_PREF, value < 1 ? 1 : value); }

void LevelLoader::Awake() {
  if (LevelLoader* live = instance.get(); live && live != this) {
    world().Destroy(gameObject());
    return;
  }
  instance = this;
  world().DontDestroyOnLoad(gameObject());
}

void LevelLoader::Start() {
  InitLevelBag();
  LoadLevelOnStart();
}

void LevelLoader::InitLevelBag() {
  int n = levelCount();
  for (int i = 1; i <= n; ++i) levelBag.Add(i);
}

void LevelLoader::LoadLevelOnStart() {
  LevelLoader* loader = instance.get();
  if (!loader) return;
  if (level() > levelCount())
    loader->LoadRandomLevel();
  else
    loader->LoadNextLevel();
}

void LevelLoader::LoadNextLevel() { world().LoadScene(level()); }

void LevelLoader::LoadRandomLevel() {
  const int stored = level();
  // The redraw loop ends only if the bag holds some other value; when it holds none (a caller outside the random
  // phase with a single level) the first draw is taken rather than spinning for ever.
  bool hasOther = false;
  for (int v : levelBag) hasOther = hasOther || v != stored;
  int pick = levelBag.Next();
  while (hasOther && pick == stored) pick = levelBag.Next();
  world().LoadScene(pick);
}

void LevelLoader::LoadNewLevel() {
  if (!instance) {
    ReloadLevel();
    return;
  }
  const int current = level();
  SetLevel(current == INT_MAX ? current : current + 1);  // saturates rather than overflowing
  instance->LoadLevelOnStart();
}

void LevelLoader::ReloadLevel() {
  if (World* w = World::Current()) w->LoadScene(w->activeSceneIndex());
}

}  // namespace sm
