#pragma once
/// Strings: a smooth rope or thread drawn through a chain of moving points every frame, and the one shared parent
/// object ("StringHolder") of all strings.
///
/// A string recomputes its path while its line renderer is enabled (a hidden string keeps its last shape); the
/// rebuild reuses its path and vertex storage, so a string allocates nothing per frame once warm.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/render/gradient.h"
#include "platform/services/bezier_path.h"
#include "platform/services/vertex_path.h"

namespace sm {

class LineRenderer;

class StringHolder final : public Component {
  SM_COMPONENT(StringHolder, Component)

  /// The holder strings are parented to; a destroyed one (a scene unloaded) counts as unset.
  static inline Ref<StringHolder> _instance;

  /// Creates the holder (an object named "StringHolder" at the world origin) when there is no live one in the
  /// current world.
  static void CheckInstance();
  /// Makes `_tf` a child of the holder, placed at the world origin.
  static void AddString(Transform* _tf);
  /// The live holder of the current world, or nullptr.
  [[nodiscard]] static StringHolder* Live();
};

class StringRenderer final : public Component {
  SM_COMPONENT(StringRenderer, Component)
  static void Reflect(TypeBuilder<StringRenderer>& t);

  static constexpr EndOfPath END_STOP = EndOfPath::Stop;
  static constexpr int MIN_SAMPLES = 2;

  Ref<LineRenderer> lineRenderer;          // draws the string; made when it starts if none is set
  std::vector<Ref<Transform>> samplePoints;  // the points the string passes through, in order
  int sampleCount = 6;                     // drawn vertices (2 or more; fewer are raised to 2 when it starts)
  std::vector<Vec3> posArray;              // the drawn positions (world)
  BezierPath bezierPath;                   // through the sample points, rebuilt each frame
  VertexPath vertexPath;                   // its evaluation, rebuilt each frame
  float sampleCountF = 5;                  // sampleCount - 1: the divisor of the sample times
  Gradient colorGradient;                  // the line's gradient, for SetAlpha

  /// Adds a line renderer (width 0.2, a new "Sprites/Default" material) when none is set.
  void CheckComponents();
  /// Recomputes the string through the sample points and hands it to the line renderer.
  void UpdatePath();
  void ShowString();
  void HideString();
  /// The line's start and end colour.
  void SetColor(Color _color);
  /// The alpha of the gradient's first two alpha keys; nothing with fewer than two keys.
  void SetAlpha(float _alpha);

  void Start() override;
  void Update() override;

 private:
  std::vector<Vec3> anchors_;  // scratch: the sample points in the string's space
};

}  // namespace sm
