#pragma once
/// Runs a game whose levels are separate scenes (build indices 1..levelCount; 0 is the boot scene).
///
/// Progress is the stored setting "LevelProgress": the build index of the level scene to play, starting at 1 and
/// growing by 1 per finished level without upper bound. While it is at most levelCount that scene is loaded; past it
/// every level is drawn from a shuffle bag filled once per run, so the random phase goes through all level scenes
/// before any repeats. The loader lives in the boot scene and keeps itself for the whole run; a second one (from a
/// later load of the boot scene) removes its own object.
#include "game/flow/shuffle_bag.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace sm {

class LevelLoader final : public Component {
  SM_COMPONENT(LevelLoader, Component)
  static void Reflect(TypeBuilder<LevelLoader>& t);

  /// Stored-setting key of the progress and its value when absent.
  static constexpr const char* LEVEL_PREF = "LevelProgress";
  static constexpr int LEVEL_DEFAULT = 1;

  /// The registered loader (reads as none once destroyed).
  static inline Ref<LevelLoader> instance;

  /// Level numbers 1..levelCount; filled once when the loader starts, lives as long as the loader.
  ShuffleBag<int> levelBag;

  /// Scenes in the current world's build list minus the boot scene (0 without a world).
  [[nodiscard]] static int levelCount();
  /// The stored progress: build index of the level scene to play ("LevelProgress", default 1).
  [[nodiscard]] static int level();
  /// Stores the progress at once.
  static void SetLevel(int value);
  /// True once the progress has passed the last level scene.
  [[nodiscard]] static bool hasPlayedAllLevels() { return level() > levelCount(); }

  /// The HUD's next-level action: stores level + 1 and loads the next level scene (a bag draw once all were played).
  /// Without a live loader it only reloads the active scene.
  static void LoadNewLevel();
  /// The HUD's retry action: reloads the active scene; changes no stored value.
  static void ReloadLevel();

  /// Loads the scene for the stored progress through the registered loader (nothing without one).
  void LoadLevelOnStart();
  /// Loads the scene whose build index is the stored progress.
  void LoadNextLevel();
  /// Loads a scene drawn from the bag, redrawing while the draw equals the stored progress.
  void LoadRandomLevel();
  /// Adds 1..levelCount to the bag, in order.
  void InitLevelBag();

  /// Registers the first loader and keeps it across scene loads; a later one removes its own object.
  void Awake() override;
  /// Fills the bag, then loads the level scene for the stored progress.
  void Start() override;
};

}  // namespace sm
