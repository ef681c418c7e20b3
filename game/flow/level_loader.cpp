#include "game/flow/level_loader.h"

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

int LevelLoader::level() { return Prefs::GetInt(LEVEL_PREF, LEVEL_DEFAULT); }

void LevelLoader::SetLevel(int value) { Prefs::SetInt(LEVEL_PREF, value); }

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
  SetLevel(level() + 1);
  instance->LoadLevelOnStart();
}

void LevelLoader::ReloadLevel() {
  if (World* w = World::Current()) w->LoadScene(w->activeSceneIndex());
}

}  // namespace sm
