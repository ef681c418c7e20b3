/*
 * Turns shape parameters into outline points and measures signed distance to them. The corner
 * functions produce raw corners around the origin. AppendRoundedPolygon takes corners like these,
 * replaces each one that has a usable radius with a run of arc points, and pushes them into a
 * ShapeOutline, which TransformOutline can then rotate and place. Appending keeps the points
 * already there, so a reused outline must be cleared first.
 */
#include "platform/render/ui/shape_outline.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sm {

namespace {

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

}  // namespace

void AppendRoundedPolygon(std::span<const Vec2> corners, std::span<const float> radii, ShapeOutline& out) {
  const size_t n = corners.size();
  if (n < 3) return;
  for (size_t i = 0; i < n; ++i) {
    const Vec2 v = corners[i];
    const Vec2 prev = corners[(i + n - 1) % n], next = corners[(i + 1) % n];
    const float r = i < radii.size() ? radii[i] : 0.0f;
    const float lenPrev = glm::length(prev - v), lenNext = glm::length(next - v);
    // Written as !(r > 0) so that a NaN radius also gives a sharp corner; the length tests guard
    // the divisions below.
    if (!(r > 0) || lenPrev < 1e-6f || lenNext < 1e-6f) {
      out.Push(v);
      continue;
    }
    const Vec2 u1 = (prev - v) / lenPrev, u2 = (next - v) / lenNext;
    const float cosAngle = std::clamp(glm::dot(u1, u2), -1.0f, 1.0f);
    const float half = 0.5f * std::acos(cosAngle);
    // A straight corner (or a fold back) has no arc to draw.
    if (half < 1e-4f || half > 1.5707f) {
      out.Push(v);
      continue;
    }
    const float tanHalf = std::tan(half);
    // Distance from the corner to each tangent point, capped next at half the shorter edge. At a
    // square corner (tanHalf = 1) with r = 2 and edges 3 and 10 it drops from 2 to 1.5, and the
    // radius is recomputed as 1.5 so the arc stays tangent.
    float along = r / tanHalf;
    along = std::min(along, 0.5f * std::min(lenPrev, lenNext));
    const float radius = along * tanHalf;
    const Vec2 bisector = glm::normalize(u1 + u2);
    const Vec2 centre = v + bisector * (radius / std::sin(half));
    const Vec2 t1 = v + u1 * along, t2 = v + u2 * along;
    float a1 = std::atan2(t1.y - centre.y, t1.x - centre.x);
    float a2 = std::atan2(t2.y - centre.y, t2.x - centre.x);
    // The arc that passes near the corner is the short one.
    float sweep = a2 - a1;
    while (sweep > PI) sweep -= 2 * PI;
    while (sweep < -PI) sweep += 2 * PI;
    for (int s = 0; s <= ShapeOutline::ARC_SEGMENTS; ++s) {
      const float a = a1 + sweep * float(s) / float(ShapeOutline::ARC_SEGMENTS);
      out.Push(centre + radius * Vec2(std::cos(a), std::sin(a)));
    }
  }
}

void TransformOutline(ShapeOutline& out, float degrees, Vec2 offset) {
  const float a = degrees * DEG2RAD;
  const float c = std::cos(a), s = std::sin(a);
  auto move = [&](Vec2 p) { return Vec2(c * p.x - s * p.y, s * p.x + c * p.y) + offset; };
  out.centre = move(out.centre);
  for (int i = 0; i < out.count; ++i) out.points[size_t(i)] = move(out.points[size_t(i)]);
}

void TriangleCorners(Vec2 h, std::array<Vec2, 3>& out) {
  out = {Vec2(0, h.y), Vec2(-h.x, -h.y), Vec2(h.x, -h.y)};
}

void RectangleCorners(Vec2 h, std::array<Vec2, 4>& out) {
  out = {Vec2(-h.x, h.y), Vec2(-h.x, -h.y), Vec2(h.x, -h.y), Vec2(h.x, h.y)};
}

void PentagonCorners(Vec2 h, float tipSize, std::array<Vec2, 5>& out) {
  const float tip = std::clamp(tipSize, 0.0f, 2 * h.x);
  const float side = h.x - tip;
  out = {Vec2(-h.x, h.y), Vec2(-h.x, -h.y), Vec2(side, -h.y), Vec2(h.x, 0), Vec2(side, h.y)};
}

void HexagonCorners(Vec2 h, Vec2 tipSize, std::array<Vec2, 6>& out) {
  float left = std::max(tipSize.x, 0.0f), right = std::max(tipSize.y, 0.0f);
  // Tips that together would cross leave the flat top and bottom at zero length, never inverted.
  const float total = left + right;
  // With h.x = 5, left = 8 and right = 12, the total of 20 scales them to 4 and 6, so both flat
  // edges shrink to the point x = -1.
  if (total > 2 * h.x && total > 0) {
    left *= 2 * h.x / total;
    right *= 2 * h.x / total;
  }
  out = {Vec2(-h.x, 0),           Vec2(-h.x + left, -h.y), Vec2(h.x - right, -h.y),
         Vec2(h.x, 0),            Vec2(h.x - right, h.y),  Vec2(-h.x + left, h.y)};
}

int StarCorners(float r, int sides, float inset, std::span<Vec2> out) {
  sides = std::clamp(sides, ShapeOutline::MIN_SIDES, ShapeOutline::MAX_SIDES);
  const int n = std::min(2 * sides, int(out.size()));
  // r·cos(π/sides) is the distance to the middle of the edge between two tips, so at inset 0 the
  // inner points lie on straight edges.
  const float inner = r * std::cos(PI / float(sides)) * (1 - std::clamp(inset, 0.0f, 1.0f));
  for (int i = 0; i < n; ++i) {
    const float a = 0.5f * PI + PI * float(i) / float(sides);
    const float rr = i % 2 == 0 ? r : inner;
    out[size_t(i)] = Vec2(std::cos(a), std::sin(a)) * rr;
  }
  return n;
}

float PolygonDistance(std::span<const Vec2> v, Vec2 p) {
  const size_t n = v.size();
  if (n < 2) return std::numeric_limits<float>::max();
  float best = glm::dot(p - v[0], p - v[0]);
  float sign = 1;
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const Vec2 e = v[j] - v[i], w = p - v[i];
    const float ee = glm::dot(e, e);
    // Vector from the nearest point of the edge to p. A zero-length edge, as left by merged
    // corners, falls back to the distance to its vertex instead of dividing by zero.
    const Vec2 b = w - e * (ee > 0 ? std::clamp(glm::dot(w, e) / ee, 0.0f, 1.0f) : 0.0f);
    best = std::min(best, glm::dot(b, b));
    // Crossing count along +x (even-odd rule) decides inside.
    const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = Cross(e, w) > 0;
    // One comparison includes the end's y and the other excludes it, so a vertex shared by two
    // edges is not counted twice, and a horizontal edge never flips the sign.
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
  }
  return sign * std::sqrt(best);
}

float OutlineDistance(const ShapeOutline& o, Vec2 p) {
  if (o.isCircle) return glm::length(p - o.centre) - o.radius;
  if (o.count < 3) return std::numeric_limits<float>::max();
  return PolygonDistance(std::span<const Vec2>(o.points.data(), size_t(o.count)), p);
}

}  // namespace sm
