#include "game/flow/level_manager.h"

#include <climits>

#include "game/flow/game_launcher.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/stored_settings.h"
#include "platform/core/world.h"

namespace sm {

void LevelManager::Reflect(TypeBuilder<LevelManager>& t) {
  t.Field<&LevelManager::levelList>("levelList");
  t.Method<&LevelManager::Load>("Load");
  t.Method<&LevelManager::LoadNewLevel>("LoadNewLevel");
  t.Method<&LevelManager::ReloadScene>("ReloadScene");
  t.Method<&LevelManager::LoadLevelByIndex>("LoadLevelByIndex");
}

int LevelManager::saveIndex() const {
  // Negative or wider than an int only from a damaged store: clamped, so the index never wraps.
  int64_t v = Prefs::GetInt64(SAVE_INDEX_PREF, 0);
  return v < 0 ? 0 : v > INT_MAX ? INT_MAX : int(v);
}

void LevelManager::SetSaveIndex(int value) { Prefs::SetInt(SAVE_INDEX_PREF, value < 0 ? 0 : value); }

bool LevelManager::notInTestScene() const { return GameLauncher::isLoaded(); }

void LevelManager::Awake() { InitLevelBag(); }

void LevelManager::Start() {
  if (GameLauncher::isLoaded()) LoadLevelByIndex(GetLevelIndex());
}

void LevelManager::InitLevelBag() {
  levelBag = ShuffleBag<int>();
  for (int i = 1; i < int(levelList.size()); ++i) levelBag.Add(i);
}

void LevelManager::Load() { LoadLevelByIndex(GetLevelIndex()); }

int LevelManager::GetLevelIndex() { return hasPlayedAllLevels() ? RandomLevelIdx() : saveIndex(); }

int LevelManager::RandomLevelIdx() {
  const int stored = saveIndex();
  // Redraw only while the bag holds another value: with every item equal to the stored index (a direct call before
  // all templates were played) the loop could never end.
  bool hasOther = false;
  for (int v : levelBag) hasOther = hasOther || v != stored;
  int pick = levelBag.Next();
  while (hasOther && pick == stored) pick = levelBag.Next();
  return pick;
}

void LevelManager::LoadLevelByIndex(int index) {
  // A negative index (a damaged stored value) clones nothing, like an index past the end.
  if (index < 0 || index >= int(levelList.size())) return;
  Object* tpl = levelList[size_t(index)].get();
  if (!tpl) {
    LogWarning("flow", Str("LevelManager on '", gameObject()->name, "': levelList[", index,
                           "] names no template; nothing is cloned"));
    return;
  }
  Object* clone = world().Instantiate(*tpl, transform());
  clone->name = CLONE_NAME;
  clone->transform()->SetAsLastSibling();
  clone->transform()->SetLocalPosition(Vec3(0));
}

void LevelManager::LoadNewLevel() {
  if (GameLauncher::isLoaded() && !hasPlayedAllLevels()) SetSaveIndex(saveIndex() + 1);
  ReloadScene();
}

void LevelManager::ReloadScene() { world().LoadScene(world().activeSceneIndex()); }

}  // namespace sm
