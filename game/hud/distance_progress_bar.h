#pragma once
/// The displays of distance progress: DistanceProgressBar (a shape image's fill, with an end marker shown only
/// when full), DistanceIndicator (a marker slid between two points), and DistanceProgressManager, which copies the
/// trackers' progress into them once per physics step.
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace sm {
class ShapeImageBase;
}

namespace sm::TarvelGUI {

class DistanceProgress;
class NearEndProgress;

class DistanceProgressBar : public Component {
  SM_COMPONENT(DistanceProgressBar, Component)
  static void Reflect(TypeBuilder<DistanceProgressBar>& t);

  Ref<ShapeImageBase> fillBar;  // its fill amount shows the progress
  Ref<Object> rightNode;             // end marker, active only when the bar is full
  float fill = 0;                    // 0..1

  /// fill := _value, then OnProgressChange.
  void SetProgress(float _value);
  /// Writes `fill` into the image, then CheckRightNode.
  void OnProgressChange();
  /// rightNode active exactly when fill >= 1.
  void CheckRightNode();

  void Start() override { CheckRightNode(); }
};

class DistanceIndicator : public Component {
  SM_COMPONENT(DistanceIndicator, Component)
  static void Reflect(TypeBuilder<DistanceIndicator>& t);

  Ref<Transform> indicator;   // the marker
  Ref<Transform> xMin, xMax;  // its leftmost and rightmost places
  float progress = 0;         // last value set
  float _xMin = 0, _xMax = 0; // world x of xMin and xMax, read when it starts
  Vec3 indicatorPos{0};       // the marker's world position; y and z as read when it starts

  /// Reads _xMin, _xMax and indicatorPos from the scene.
  void ReadPlaces();
  /// Places the marker at the share `_value` (clamped to 0..1) of the way from _xMin to _xMax.
  void SetProgress(float _value);
  /// Reads the places again and re-places the marker (an editor action after moving the points).
  void OnProgressChange();

  void Start() override { ReadPlaces(); }
};

class DistanceProgressManager : public Component {
  SM_COMPONENT(DistanceProgressManager, Component)
  static void Reflect(TypeBuilder<DistanceProgressManager>& t);

  Ref<DistanceProgressBar> progressBar;
  Ref<DistanceIndicator> progressIndicator, nearEndIndicator;
  Ref<DistanceProgress> distanceProgress;
  Ref<NearEndProgress> nearEndProgress;

  void FixedUpdate() override;
};

}  // namespace sm::TarvelGUI
