#pragma once
/// Distance progress: how far tracked objects have come from a start point toward an end point, for levels where
/// something travels. DistanceProgress follows one object; NearEndProgress keeps the best progress any of several
/// objects has reached. Progress is 1 − d / distance (clamped to 0..1), d the object's distance to the end and
/// `distance` the start-to-end distance measured when the tracker starts; a zero start-to-end distance reads 0.
/// Both update once per physics step.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace sm::TarvelGUI {

/// The raw progress of a point at `distanceToEnd` from the end on a way `distance` long (0..1; 0 for no way).
[[nodiscard]] float DistanceProgressOf(float distanceToEnd, float distance);

class DistanceProgress : public Component {
  SM_COMPONENT(DistanceProgress, Component)
  static void Reflect(TypeBuilder<DistanceProgress>& t);

  Ref<Transform> trackObj;
  Ref<Transform> startPos, endPos;
  float distance = 0;       // start to end, measured when it starts
  float distanceToEnd = 0;  // last measured, tracked object to end
  float progress = 0;       // 0..1

  /// Measures `distance` from the two points (0 when either is missing).
  void UpdateDistance();
  /// Measures the tracked object and sets `progress`.
  void UpdateProgress();

  void Start() override { UpdateDistance(); }
  void FixedUpdate() override { UpdateProgress(); }
};

class NearEndProgress : public Component {
  SM_COMPONENT(NearEndProgress, Component)
  static void Reflect(TypeBuilder<NearEndProgress>& t);

  std::vector<Ref<Transform>> trackObjList;
  Ref<Transform> startPos, endPos;
  float distance = 0;
  float distanceToEnd = 0;  // of the last object measured
  float progress = 0;       // the best reached since the scene started; never decreases

  void UpdateDistance();
  /// Measures one position: `distanceToEnd` := its distance, `progress` := max(progress, its raw progress).
  void UpdateProgress(Vec3 _trackPos);
  /// UpdateProgress for every live tracked object in list order.
  void UpdateAllProgress();

  void Start() override { UpdateDistance(); }
  void FixedUpdate() override { UpdateAllProgress(); }
};

/// Scene references for an editor tool; no behaviour in the game.
class DistanceProgressEditor : public Component {
  SM_COMPONENT(DistanceProgressEditor, Component)
  static void Reflect(TypeBuilder<DistanceProgressEditor>& t);

  Ref<Transform> player;
  std::vector<Ref<Transform>> playerList;
  Ref<Transform> startPos, endPos;
};

}  // namespace sm::TarvelGUI
