#pragma once
/// Canvas groups: fade and switch off input for a whole UI subtree at once.
#include "platform/core/component.h"

namespace sm {

class CanvasGroup final : public Component {
  SM_COMPONENT(CanvasGroup, Component)
  static void Reflect(TypeBuilder<CanvasGroup>& t) {
    t.Field<&CanvasGroup::alpha>("alpha");
    t.Field<&CanvasGroup::interactable>("interactable");
    t.Field<&CanvasGroup::blocksRaycasts>("blocksRaycasts");
    t.Field<&CanvasGroup::ignoreParentGroups>("ignoreParentGroups");
  }

  float alpha = 1;                  // multiplies the alpha of every graphic below (0..1)
  bool interactable = true;         // false: buttons below do not react
  bool blocksRaycasts = true;       // false: graphics below are not found under the pointer
  bool ignoreParentGroups = false;  // true: groups above this one do not count
};

}  // namespace sm
