#pragma once
/// ObjectPlacer: puts itself on a Bézier path (by distance or by the 0..1 time) and lays its children out along
/// the path in a grid of `count.x` columns, `count.y` rows and `count.z` steps. Children fill the steps first, then
/// the rows, then the columns; once every place is taken, further children stack on the last column. Distances and
/// times beyond the path's ends clamp to its end points.
///
/// `count` is made whole (halves to even) and at least 1 whenever it is edited, when the component wakes and when
/// it starts, so a count loaded from content never divides by zero.
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace sm {

class PathComponent;
class VertexPath;

class ObjectPlacer : public Component {
  SM_COMPONENT(ObjectPlacer, Component)
  static void Reflect(TypeBuilder<ObjectPlacer>& t);

  Ref<PathComponent> pathSource;  // the path to place on
  bool updateChild = true;        // lay the children out when values change
  float distance = 0;             // own place as a distance along the path, 0..length
  float ratio = 0;                // own place as the path's 0..1 time
  Vec3 positionOffset{0};         // x, y: sideways and upward offset of each child in its own frame; z: extra distance
  Vec3 angleOffset{0};            // extra rotation of each child, Euler degrees
  Vec3 gap{1, 1, 1};              // spacing: x between columns, y between rows, z along the path
  Vec3 count{1, 1, 1};            // columns, rows, steps along the path

  /// The evaluated path (world space), or nullptr without a path source.
  [[nodiscard]] const VertexPath* path() const;
  /// angleOffset as a rotation.
  [[nodiscard]] Quat rotationOffset() const { return math::Euler(angleOffset); }

  /// distance := value clamped into 0..length, then placed there.
  void SetDistance(float value);
  /// ratio := value clamped into 0..1, then placed there.
  void SetRatio(float value);
  /// distance := the path's closest distance to the current position, then placed there.
  void SnapToPath();
  /// Lays the children out (only with updateChild).
  void UpdateChildren();
  /// Each count component rounded to the nearest whole number (halves to even), at least 1.
  void ValidateCountToInt();
  /// What an edit runs: ValidateCountToInt, then UpdateChildren.
  void OnValidate();

  void Awake() override { ValidateCountToInt(); }
  void Start() override { OnValidate(); }

 private:
  void PlaceByDistance();
  void PlaceByRatio();
};

}  // namespace sm
