#pragma once
/// Runs a game whose levels are templates inside one scene.
///
/// Progress is the stored setting "Level Idx Pref": a 0-based index into levelList that grows by 1 per finished
/// level until it equals the template count. When the scene starts, the chosen template is cloned under this
/// component as "Level Prefab". Once all templates were played each level is a draw from a bag of templates
/// 1..count-1 made anew with every load of the scene (template 0 is never drawn). A level scene opened without the
/// boot scene having run is a test scene: nothing is cloned and the scene plays as built.
#include <string>
#include <vector>

#include "game/flow/shuffle_bag.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace sm {

class LevelManager final : public Component {
  SM_COMPONENT(LevelManager, Component)
  static void Reflect(TypeBuilder<LevelManager>& t);

  static constexpr const char* CLONE_NAME = "Level Prefab";
  static constexpr const char* SAVE_INDEX_PREF = "Level Idx Pref";

  /// Level templates (editor-set); template 0 is the first level.
  std::vector<Ref<Object>> levelList;
  /// Template indices 1..count-1, made at creation (new for every load of the scene).
  ShuffleBag<int> levelBag;

  /// The stored template index ("Level Idx Pref", default 0).
  [[nodiscard]] int saveIndex() const;
  /// Stores the template index at once.
  void SetSaveIndex(int value);
  /// True once the stored index has reached the template count.
  [[nodiscard]] bool hasPlayedAllLevels() const { return saveIndex() >= int(levelList.size()); }
  /// True when the boot scene ran (a live launcher exists); false in a test scene.
  [[nodiscard]] bool notInTestScene() const;

  /// Makes a new bag of template indices 1..count-1.
  void InitLevelBag();
  /// Clones the template for the stored progress, without the test-scene check.
  void Load();
  /// Clones template `index` under this transform as "Level Prefab", last among its siblings, at local position 0;
  /// an index outside the list clones nothing.
  void LoadLevelByIndex(int index);
  /// The stored index, or a bag draw once all templates were played.
  [[nodiscard]] int GetLevelIndex();
  /// Reloads the active scene (retry; changes no stored value).
  void ReloadScene();
  /// Next level: advances the stored index (only after a boot and while templates remain), then reloads the scene.
  void LoadNewLevel();
  /// A bag draw that differs from the stored index.
  [[nodiscard]] int RandomLevelIdx();

  /// Makes the bag (the template list is set by then).
  void Awake() override;
  /// After a boot, clones the level for the stored progress; in a test scene does nothing.
  void Start() override;
};

}  // namespace sm
