#pragma once
/// The engine's line renderer: a camera-facing strip through a list of points, with widths and a colour
/// gradient.
#include <span>
#include <vector>

#include "platform/core/component.h"
#include "platform/render/gradient.h"
#include "platform/render/material_library.h"

namespace sm {

class LineRenderer final : public Component {
  SM_COMPONENT(LineRenderer, Component)
  static void Reflect(TypeBuilder<LineRenderer>& t);

  std::vector<Vec3> positions;  // world points (useWorldSpace) or points in the object's space
  bool useWorldSpace = true;
  bool loop = false;        // joins the last point back to the first
  float startWidth = 0.1f;  // world units at the first point
  float endWidth = 0.1f;    // world units at the last point; widths are interpolated along the length
  Gradient colorGradient;   // along the length, 0 at the first point
  int numCapVertices = 0;   // > 0: round end caps
  int sortingOrder = 0;     // among transparent drawables: higher later
  MaterialRef materialRef;  // its main colour multiplies the gradient

  [[nodiscard]] int positionCount() const { return int(positions.size()); }
  /// Resizes the point list (new points at the origin).
  void SetPositionCount(int n) { positions.resize(size_t(n < 0 ? 0 : n)); }
  /// Sets one point; an index out of range is logged and ignored.
  void SetPosition(int i, Vec3 p);
  /// The point at i, or zero (logged) out of range.
  [[nodiscard]] Vec3 GetPosition(int i) const;
  /// Replaces every point (reuses the list's storage).
  void SetPositions(std::span<const Vec3> points) { positions.assign(points.begin(), points.end()); }
  /// Sets a two-key gradient from `a` to `b` (colours and alphas).
  void SetColors(const Color& a, const Color& b) { colorGradient.SetTwoColors(a, b); }
  /// The material drawn with (library default when none). Never null.
  [[nodiscard]] const std::shared_ptr<Material>& sharedMaterial() { return materialRef.Resolve(world()); }
  void SetSharedMaterial(std::shared_ptr<Material> m) { materialRef.Set(std::move(m)); }
  /// Point i in world space.
  [[nodiscard]] Vec3 WorldPoint(int i) const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace sm
