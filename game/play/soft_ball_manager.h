#pragma once
/// SoftBallManager: the one per-scene owner of the ball templates and of the soft-body simulation. Its object is the
/// soft-body solver's object: a ball is simulated exactly while it lies under the manager. It makes balls of a size
/// (always stopped), puts balls into the simulation with a fresh collision phase each, decides which balls merge, and
/// makes the ball a merge produces, announcing it as the `BallMerged` game event.
///
/// The newest manager of a scene wins: creating one destroys the older manager component. The static entry points
/// act on the registered manager and do nothing (or answer none) without one. Main thread only.
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace sm {

class Material;
class PositiveFeedback;
class SoftBall;

class SoftBallManager : public Component {
  SM_COMPONENT(SoftBallManager, Component)
  static void Reflect(TypeBuilder<SoftBallManager>& t);

  std::vector<Ref<SoftBall>> ballList;  // templates by size: element k - 1 is size k (and carries ballSize k)
  Ref<PositiveFeedback> positiveFB;     // the merge feedback
  int phase = 1;                        // the last collision phase handed out; only grows during a scene
  int prefillPerSize = 8;               // balls of each size Prefill makes ahead (World::Prefill); 0 = none

  /// The current manager (reads as none once destroyed).
  static inline Ref<SoftBallManager> instance;
  /// The number of templates while a live manager is registered, otherwise 1.
  [[nodiscard]] static int maxBallSize();

  /// Both balls exist, have the same size and that size is at most maxBallSize().
  [[nodiscard]] static bool CanMerge(const SoftBall* ballA, const SoftBall* ballB);
  /// Makes the ball that the merge ending on `orgBall` produces (0.2 above it, with its merge velocity), plays the
  /// feedback and dispatches BallMerged with it. Nothing when the next size has no template or without a manager.
  static void SpawnMergeBall(SoftBall* orgBall);
  /// The registered manager's getMaterialBySize; nullptr without a manager.
  [[nodiscard]] static std::shared_ptr<Material> GetMaterialBySize(int ballSize);

  /// A stopped ball cloned from template `ballSize` at `position` (world, no rotation); nullptr when the size has no
  /// template.
  SoftBall* SpawnBall(Vec3 position, int ballSize);
  /// Puts `ball` under the manager (keeping its world position), so that the solver simulates it, with a new phase.
  void LaunchBall(SoftBall* ball);
  /// The next collision phase (one above the last handed out).
  int GetNewPhase();
  /// Makes `prefillPerSize` parked balls of every size from `fromSize` to `toSize` that has a template, and room
  /// for all of them under the manager, so that the level's balls (dealt, merged, the goal model) allocate nothing.
  /// For a level's load; a size that runs out later makes fresh balls (logged once, see World::Prefill).
  void Prefill(int fromSize, int toSize);
  /// The shared material of template `ballSize`'s renderer; nullptr when the size has no template.
  [[nodiscard]] std::shared_ptr<Material> getMaterialBySize(int ballSize);
  /// value <= the number of templates.
  [[nodiscard]] bool isValidSize(int value) const;

  void Awake() override;
  /// Prefills the sizes the level's goal can make (UnlockGoal): before the launcher's and the goal's first balls.
  void Start() override;

 private:
  /// Template `ballSize`, or nullptr for a size outside 1..templates (or an empty slot).
  [[nodiscard]] SoftBall* TemplateOf(int ballSize) const;
};

}  // namespace sm
