#pragma once
/// BezierPath: a chain of cubic Bézier segments through anchor points, with the control points kept by a mode.
///
/// Points are stored flat: anchor, its outgoing control, the next anchor's incoming control, the next anchor, ...
/// (3 per segment plus the last anchor; a closed path adds one segment back to the first anchor). Each anchor has a
/// normal angle (degrees) that twists the path's normals there, on top of `globalNormalsAngle`. Every change bumps
/// `version()`, so evaluated paths know when to rebuild. Copyable value type; a record for content and cloning.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/type_registry.h"

namespace sm {

enum class ControlMode {
  Aligned,    // an anchor's two controls stay on one line; each keeps its own length
  Mirrored,   // the two controls stay mirror images through the anchor
  Free,       // controls move independently
  Automatic,  // controls are placed from the neighbouring anchors (autoControlLength of the way to them)
};
template <>
struct EnumNames<ControlMode> {
  static constexpr EnumItem items[] = {{"Aligned", 0}, {"Mirrored", 1}, {"Free", 2}, {"Automatic", 3}};
  static constexpr bool flags = false;
};

class BezierPath {
 public:
  /// A default path: one straight segment from (−1, 0, 0) to (1, 0, 0), automatic controls.
  BezierPath();
  /// An open (or closed) path through `anchors` (at least 2; fewer are padded with a point 1 unit along +x) with
  /// automatic controls at `autoControlLength` (0 gives straight lines from anchor to anchor).
  explicit BezierPath(std::span<const Vec3> anchors, bool closed = false, float autoControlLength = 0.3f);
  BezierPath(std::initializer_list<Vec3> anchors, bool closed = false, float autoControlLength = 0.3f)
      : BezierPath(std::span<const Vec3>(anchors.begin(), anchors.size()), closed, autoControlLength) {}

  [[nodiscard]] int numPoints() const { return int(points_.size()); }
  [[nodiscard]] int numSegments() const { return int(points_.size()) / 3; }
  [[nodiscard]] int numAnchors() const { return closed_ ? int(points_.size()) / 3 : (int(points_.size()) + 2) / 3; }
  [[nodiscard]] bool isClosed() const { return closed_; }
  void SetClosed(bool closed);
  [[nodiscard]] const std::vector<Vec3>& points() const { return points_; }
  /// Point i (0..numPoints-1); anchors are the multiples of 3.
  [[nodiscard]] Vec3 GetPoint(int i) const { return points_[size_t(Wrap(i))]; }
  [[nodiscard]] Vec3 GetAnchor(int anchor) const { return GetPoint(anchor * 3); }
  /// Moves point i; moving an anchor carries its controls along, moving a control keeps its partner per the mode.
  /// In Automatic mode only anchors move (controls are recomputed).
  void MovePoint(int i, Vec3 position);
  /// Appends an anchor after the last one (open paths) and places the new controls per the mode.
  void AddSegmentToEnd(Vec3 anchor);
  /// The four points of segment `segment`: anchor, control, control, next anchor.
  [[nodiscard]] std::array<Vec3, 4> GetPointsInSegment(int segment) const;

  [[nodiscard]] ControlMode controlMode() const { return mode_; }
  /// Switches the mode and brings every control into line with it (Mirrored mirrors each anchor's incoming control
  /// from its outgoing one).
  void SetControlMode(ControlMode mode);
  [[nodiscard]] float autoControlLength() const { return autoLength_; }
  /// Sets the automatic control length (>= 0) and recomputes controls in Automatic mode.
  void SetAutoControlLength(float length);

  /// Normal twist at each anchor in degrees (one per anchor).
  [[nodiscard]] float GetAnchorNormalAngle(int anchor) const;
  void SetAnchorNormalAngle(int anchor, float degrees);
  [[nodiscard]] float globalNormalsAngle() const { return globalAngle_; }
  void SetGlobalNormalsAngle(float degrees);

  /// The point on segment `segment` at its own parameter t (0..1, clamped).
  [[nodiscard]] Vec3 EvaluateSegment(int segment, float t) const;
  /// The first derivative on a segment (direction and speed of the parameter).
  [[nodiscard]] Vec3 SegmentDerivative(int segment, float t) const;
  /// The point at t over the whole path (0..1, each segment an equal share of t).
  [[nodiscard]] Vec3 Evaluate(float t) const;
  /// Arc length, summed from `samplesPerSegment` chords per segment.
  [[nodiscard]] float Length(int samplesPerSegment = 64) const;
  /// Points `spacing` apart along the curve (measured along it), from the start to the end; the last is the end.
  [[nodiscard]] std::vector<Vec3> EvenlySpacedPoints(float spacing, int samplesPerSegment = 64) const;

  /// Bumped by every change.
  [[nodiscard]] uint32_t version() const { return version_; }

  static void Reflect(RecordBuilder<BezierPath>& r);
  /// Repairs a path read from content: pads or trims the point list to a whole number of segments and the angle
  /// list to the anchor count. Returns false when it had to change something.
  bool Validate();

 private:
  [[nodiscard]] int Wrap(int i) const;
  void AutoSetAll();
  void AutoSetAnchor(int anchorIndex);
  void AutoSetEnds();
  void KeepPartner(int control);
  void Touch() { ++version_; }

  std::vector<Vec3> points_;
  std::vector<float> anchorAngles_;
  ControlMode mode_ = ControlMode::Automatic;
  float autoLength_ = 0.3f;
  float globalAngle_ = 0;
  bool closed_ = false;
  uint32_t version_ = 1;
};

}  // namespace sm
