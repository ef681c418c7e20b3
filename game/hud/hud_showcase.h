#pragma once
/// HudShowcase: drives the HUD showcase scene so that every widget can be seen working without a player: it starts
/// the countdown, sends a burst of toasts, shows a floating label every 0.4 s, runs the tracked object back and
/// forth along the distance bar, replays a drag for the pointer guide (through the input model, as a finger
/// would), and animates the shape images. Only the showcase uses it.
#include <vector>

#include "PelluxRunTime/tween/tween_id.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace sm {
class ShapeImage;
class BasicShapeImage;
}  // namespace sm

namespace sm::TarvelGUI {

class HudShowcase : public Component {
  SM_COMPONENT(HudShowcase, Component)
  static void Reflect(TypeBuilder<HudShowcase>& t);

  Ref<Transform> runner;                     // the tracked object, moved between runFrom and runTo
  Vec3 runFrom{0}, runTo{0};                 // world positions
  std::vector<Ref<ShapeImage>> shapes;  // animated by their drawn shape
  std::vector<Ref<BasicShapeImage>> rings;  // stroke and fall-off pulses
  std::vector<Vec3> labelPlaces;             // world positions the floating labels take in turn
  Vec2 dragFrom{0.2f, 0.45f}, dragTo{0.8f, 0.55f};  // the replayed drag, fractions of the screen
  float dragPeriod = 3;                      // seconds between two drags
  int toastCount = 16;

  void Start() override;
  void Update() override;

 private:
  void Animate(ShapeImage& img);
  float clock_ = 0;
  bool pressed_ = false;
  int labels_ = 0;
  TweenID labelTween_;
};

}  // namespace sm::TarvelGUI
