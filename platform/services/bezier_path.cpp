/*
 * Edits and samples a chain of cubic Bézier segments held in one flat point list. An open path of
 * s segments has 3s + 1 points and a closed one 3s, because its last segment wraps round to the
 * first anchor. Edits change the points, let the control mode adjust the controls around them, and
 * bump the version. Sampling reads segments through GetPointsInSegment, and lengths and spaced
 * points are built from chords between those samples.
 */
#include "platform/services/bezier_path.h"

#include <algorithm>
#include <cmath>

namespace sm {

BezierPath::BezierPath() : BezierPath(std::array<Vec3, 2>{Vec3(-1, 0, 0), Vec3(1, 0, 0)}) {}

BezierPath::BezierPath(std::span<const Vec3> anchors, bool closed, float autoControlLength)
    : autoLength_(std::isfinite(autoControlLength) ? std::max(autoControlLength, 0.0f) : 0.3f) {
  std::vector<Vec3> a(anchors.begin(), anchors.end());
  if (a.empty()) a.push_back(Vec3(0));
  if (a.size() < 2) a.push_back(a[0] + math::RIGHT);
  // Enough for the closed case: three anchors take 7 points open and 9 closed.
  points_.reserve(a.size() * 3);
  for (size_t i = 0; i < a.size(); ++i) {
    if (i > 0) {
      points_.push_back(a[i - 1]);  // controls are placed by AutoSetAll below
      points_.push_back(a[i]);
    }
    points_.push_back(a[i]);
  }
  anchorAngles_.assign(a.size(), 0.0f);
  if (closed) {
    points_.push_back(a.back());
    points_.push_back(a.front());
    // Must be set before AutoSetAll, which would otherwise treat the first and last anchors as
    // open ends.
    closed_ = true;
  }
  AutoSetAll();
}

int BezierPath::Wrap(int i) const {
  int n = int(points_.size());
  // The remainder keeps the sign of i, so n is added before the second one: with n = 9, i = -1
  // gives -1, then 8.
  return ((i % n) + n) % n;
}

std::array<Vec3, 4> BezierPath::GetPointsInSegment(int s) const {
  s = std::clamp(s, 0, std::max(0, numSegments() - 1));
  // Only the fourth index can run past the list. On a closed path of 9 points, segment 2 reads 6,
  // 7, 8 and then 9, which wraps to 0.
  return {points_[size_t(s * 3)], points_[size_t(s * 3 + 1)], points_[size_t(s * 3 + 2)], points_[size_t(Wrap(s * 3 + 3))]};
}

Vec3 BezierPath::EvaluateSegment(int segment, float t) const {
  auto p = GetPointsInSegment(segment);
  t = math::Clamp01(t);
  float u = 1 - t;
  return p[0] * (u * u * u) + p[1] * (3 * u * u * t) + p[2] * (3 * u * t * t) + p[3] * (t * t * t);
}

Vec3 BezierPath::SegmentDerivative(int segment, float t) const {
  auto p = GetPointsInSegment(segment);
  t = math::Clamp01(t);
  float u = 1 - t;
  return (p[1] - p[0]) * (3 * u * u) + (p[2] - p[1]) * (6 * u * t) + (p[3] - p[2]) * (3 * t * t);
}

Vec3 BezierPath::Evaluate(float t) const {
  int n = numSegments();
  float x = math::Clamp01(t) * float(n);
  // At t = 1, x equals n, one past the last segment, so the index is held back and the local
  // parameter becomes 1. With 3 segments, t = 0.5 gives x = 1.5, the middle of segment 1.
  int s = std::min(int(x), n - 1);
  return EvaluateSegment(s, x - float(s));
}

float BezierPath::Length(int samplesPerSegment) const {
  int k = std::max(1, samplesPerSegment);
  float len = 0;
  for (int s = 0; s < numSegments(); ++s) {
    Vec3 prev = EvaluateSegment(s, 0);
    for (int i = 1; i <= k; ++i) {
      Vec3 p = EvaluateSegment(s, float(i) / float(k));
      len += math::Magnitude(p - prev);
      prev = p;
    }
  }
  return len;
}

std::vector<Vec3> BezierPath::EvenlySpacedPoints(float spacing, int samplesPerSegment) const {
  std::vector<Vec3> out;
  float total = Length(samplesPerSegment);
  // A guard against a tiny spacing asking for millions of points.
  constexpr float MAX_POINTS = 100000;
  // Zero, negative and NaN spacings also end up here. The 1e-6 floor keeps the spacing above zero
  // when the path has no length.
  if (!(spacing > 0) || total / spacing > MAX_POINTS) spacing = std::max(total / MAX_POINTS, 1e-6f);
  int k = std::max(1, samplesPerSegment);
  Vec3 prev = points_.front();
  out.push_back(prev);
  float sinceLast = 0;
  for (int s = 0; s < numSegments(); ++s) {
    for (int i = 1; i <= k; ++i) {
      Vec3 p = EvaluateSegment(s, float(i) / float(k));
      float step = math::Magnitude(p - prev);
      // Several spaced points may fall inside one chord.
      while (sinceLast + step >= spacing && step > 0) {
        // With spacing 1, 0.75 already covered and a chord of 0.5, f is 0.5: the point lands
        // halfway along, and the remaining 0.25 counts toward the next gap.
        float f = (spacing - sinceLast) / step;
        prev = prev + (p - prev) * f;
        step = math::Magnitude(p - prev);
        out.push_back(prev);
        sinceLast = 0;
      }
      sinceLast += step;
      prev = p;
    }
  }
  Vec3 end = points_[size_t(Wrap(numSegments() * 3))];
  // The last gap may be shorter than the spacing. The end is not added when the last point already
  // lies within a thousandth of the spacing from it.
  if (math::Magnitude(out.back() - end) > spacing * 1e-3f) out.push_back(end);
  return out;
}

// Puts both controls on one line through the anchor, each at autoLength_ times the distance to the
// neighbour on its side. For an anchor at x = 0 with neighbours at -2 and 4 and a length of 0.3,
// the controls land at -0.6 and 1.2.
void BezierPath::AutoSetAnchor(int ai) {
  Vec3 anchor = points_[size_t(ai)];
  Vec3 dir(0);
  float dists[2] = {0, 0};
  int n = int(points_.size());
  if (ai - 3 >= 0 || closed_) {
    Vec3 off = points_[size_t(Wrap(ai - 3))] - anchor;
    float len = math::Magnitude(off);
    if (len > 1e-9f) dir += off / len;
    dists[0] = len;
  }
  if (ai + 3 < n || closed_) {
    Vec3 off = points_[size_t(Wrap(ai + 3))] - anchor;
    float len = math::Magnitude(off);
    if (len > 1e-9f) dir -= off / len;
    // Negative because dir leans toward the previous anchor, and the outgoing control belongs on
    // the other side.
    dists[1] = -len;
  }
  dir = math::SafeNormalize(dir);
  for (int i = 0; i < 2; ++i) {
    int c = ai + i * 2 - 1;
    if ((c >= 0 && c < n) || closed_) points_[size_t(Wrap(c))] = anchor + dir * dists[i] * autoLength_;
  }
}

// An open end has a neighbour on one side only, so its control goes halfway between the end anchor
// and the segment's other control. This has to follow the AutoSetAnchor pass, whose end controls
// it replaces.
void BezierPath::AutoSetEnds() {
  if (closed_) return;
  size_t n = points_.size();
  points_[1] = (points_[0] + points_[2]) * 0.5f;
  points_[n - 2] = (points_[n - 1] + points_[n - 3]) * 0.5f;
}

// Places controls in Automatic mode only but bumps the version in every mode, so edits that finish
// with it need no Touch of their own.
void BezierPath::AutoSetAll() {
  if (mode_ == ControlMode::Automatic) {
    for (int a = 0; a < int(points_.size()); a += 3) AutoSetAnchor(a);
    AutoSetEnds();
  }
  Touch();
}

void BezierPath::KeepPartner(int c) {
  if (mode_ == ControlMode::Free || mode_ == ControlMode::Automatic) return;
  int n = int(points_.size());
  // Control 4 leaves anchor 3 and has partner 2; control 5 arrives at anchor 6 and has partner 7.
  bool outgoing = c % 3 == 1;
  int anchor = outgoing ? c - 1 : c + 1;
  int partner = outgoing ? c - 2 : c + 2;
  // The first and last controls of an open path have no partner to adjust.
  if (!closed_ && (partner < 0 || partner >= n || anchor >= n)) return;
  Vec3 a = points_[size_t(Wrap(anchor))];
  Vec3 off = points_[size_t(Wrap(c))] - a;
  Vec3& p = points_[size_t(Wrap(partner))];
  if (mode_ == ControlMode::Mirrored)
    p = a - off;
  else
    p = a - math::SafeNormalize(off) * math::Magnitude(p - a);
}

void BezierPath::MovePoint(int i, Vec3 position) {
  if (i < 0 || i >= int(points_.size())) return;
  bool isAnchor = i % 3 == 0;
  // A control moved here would be overwritten by the next AutoSetAll.
  if (!isAnchor && mode_ == ControlMode::Automatic) return;
  Vec3 delta = position - points_[size_t(i)];
  points_[size_t(i)] = position;
  if (isAnchor) {
    int n = int(points_.size());
    // Both controls shift by the same delta, which preserves the shape at the anchor in the manual
    // modes. On a closed path, index -1 wraps to the first anchor's incoming control.
    for (int c : {i - 1, i + 1})
      if ((c >= 0 && c < n) || closed_) points_[size_t(Wrap(c))] += delta;
    AutoSetAll();
    return;
  }
  KeepPartner(i);
  Touch();
}

void BezierPath::AddSegmentToEnd(Vec3 anchor) {
  if (closed_) return;
  size_t n = points_.size();
  Vec3 last = points_[n - 1];
  // Reflects the previous control through the old end so the join stays smooth: an end at 5 with
  // its control at 4 gives 6.
  Vec3 c1 = last * 2.0f - points_[n - 2];
  points_.push_back(c1);
  points_.push_back((c1 + anchor) * 0.5f);
  points_.push_back(anchor);
  anchorAngles_.push_back(anchorAngles_.empty() ? 0.0f : anchorAngles_.back());
  AutoSetAll();
}

void BezierPath::SetClosed(bool closed) {
  if (closed == closed_) return;
  closed_ = closed;
  if (closed) {
    size_t n = points_.size();
    Vec3 c1 = points_[n - 1] * 2.0f - points_[n - 2];
    Vec3 c2 = points_[0] * 2.0f - points_[1];
    points_.push_back(c1);
    points_.push_back(c2);
  } else {
    // Drops the closing segment's two controls. The anchor count stays the same either way, so
    // anchorAngles_ needs no resizing.
    points_.resize(points_.size() - 2);
  }
  AutoSetAll();
}

void BezierPath::SetControlMode(ControlMode mode) {
  mode_ = mode;
  // Outgoing controls are taken as given and their incoming partners are moved, in Aligned mode as
  // well.
  if (mode == ControlMode::Mirrored || mode == ControlMode::Aligned)
    for (int c = 1; c < int(points_.size()); c += 3) KeepPartner(c);
  AutoSetAll();
}

void BezierPath::SetAutoControlLength(float length) {
  autoLength_ = std::isfinite(length) ? std::max(length, 0.0f) : autoLength_;
  AutoSetAll();
}

float BezierPath::GetAnchorNormalAngle(int anchor) const {
  return anchor >= 0 && anchor < int(anchorAngles_.size()) ? anchorAngles_[size_t(anchor)] : 0.0f;
}

void BezierPath::SetAnchorNormalAngle(int anchor, float degrees) {
  if (anchor < 0 || anchor >= int(anchorAngles_.size()) || !std::isfinite(degrees)) return;
  anchorAngles_[size_t(anchor)] = degrees;
  Touch();
}

void BezierPath::SetGlobalNormalsAngle(float degrees) {
  if (!std::isfinite(degrees)) return;
  globalAngle_ = degrees;
  Touch();
}

void BezierPath::Reflect(RecordBuilder<BezierPath>& r) {
  r.Field<&BezierPath::points_>("points");
  r.Field<&BezierPath::anchorAngles_>("anchorNormalAngles");
  r.Field<&BezierPath::mode_>("controlMode");
  r.Field<&BezierPath::autoLength_>("autoControlLength");
  r.Field<&BezierPath::globalAngle_>("globalNormalsAngle");
  r.Field<&BezierPath::closed_>("isClosed");
}

bool BezierPath::Validate() {
  bool ok = true;
  if (points_.empty()) points_.push_back(Vec3(0));
  if (closed_) {
    // A closed list is padded, not trimmed: 7 points become 9.
    while (points_.size() < 6 || points_.size() % 3 != 0) {
      points_.push_back(points_.back() + math::RIGHT);
      ok = false;
    }
  } else {
    if (points_.size() < 4) {
      while (points_.size() < 4) points_.push_back(points_.back() + math::RIGHT);
      ok = false;
    }
    if ((points_.size() - 1) % 3 != 0) {
      // An open list loses its incomplete tail: 9 points leave a remainder of 2 and become 7.
      points_.resize(points_.size() - (points_.size() - 1) % 3);
      ok = false;
    }
  }
  // Comes after the point repairs because numAnchors is derived from the point count.
  if (int(anchorAngles_.size()) != numAnchors()) {
    anchorAngles_.resize(size_t(numAnchors()), 0.0f);
    ok = false;
  }
  if (!std::isfinite(autoLength_) || autoLength_ < 0) {
    autoLength_ = 0.3f;
    ok = false;
  }
  // Recomputing automatic controls does not count as a repair, so the result can still be true.
  if (mode_ == ControlMode::Automatic) AutoSetAll();
  Touch();
  return ok;
}

}  // namespace sm
