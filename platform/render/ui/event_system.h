#pragma once
/// The UI event system: finds the UI elements under the pointer and turns presses and releases into button
/// clicks.
///
/// Put one in a scene (the first enabled one is current). Each frame it reads the input model's primary
/// pointer (left mouse button or first touch): a press over a button presses it, and a release over the same
/// button fires its onClick. Only graphics with raycastTarget, under canvas groups that block raycasts, are
/// found; a button counts when it is on the element's object or above it and every canvas group above is
/// interactable.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace sm {

class Graphic;
class Button;

class EventSystem final : public Component {
  SM_COMPONENT(EventSystem, Component)

  /// The current event system of the current world, or nullptr.
  [[nodiscard]] static EventSystem* current();

  /// Every raycast target under the screen point (pixels), topmost first, into `out` (cleared first).
  void RaycastAll(Vec2 screen, std::vector<Graphic*>& out);
  /// The topmost raycast target under the point, or nullptr.
  [[nodiscard]] Graphic* Raycast(Vec2 screen);
  /// True when a raycast target is under the primary pointer.
  [[nodiscard]] bool IsPointerOverGameObject();

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  /// The button a press at `screen` would press (topmost hit, searching up from it), or nullptr.
  [[nodiscard]] Button* ButtonAt(Vec2 screen);
  Ref<Button> pressed_;
  std::vector<Graphic*> hits_;
};

}  // namespace sm
