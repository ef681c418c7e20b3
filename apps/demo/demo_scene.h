#pragma once
/// The render demo: a glass tray with glossy number balls, their labels, a dashed aim line, a ring blip, a
/// splash, and the HUD texts, built in code. Used by the demo executable and by the screenshot test.
#include "platform/core/math.h"

namespace sm {

class World;
class Camera;

/// Where the demo puts its key pieces (for checks against a screenshot).
struct DemoLayout {
  Vec3 ballCentre{0};  // the big pink ball
  float ballRadius = 0;
  Color ballColor;
  Vec3 ringCentre{0};  // centre of the white ring blip
  float ringRadius = 0;
  Vec3 lineStart{0}, lineEnd{0};  // the dashed aim line
  Color lineColor;
  const char* caption = "";  // the goal caption text
};

/// Builds the demo into `world` (materials, camera, light, tray, balls, line, ring, canvas and texts).
DemoLayout BuildDemoScene(World& world);

}  // namespace sm
