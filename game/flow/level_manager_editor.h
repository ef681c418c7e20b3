#pragma once
/// An empty marker component with no fields and no behaviour (kept so that scenes that carry it load).
#include "platform/core/component.h"

namespace sm {

class LevelManagerEditor final : public Component {
  SM_COMPONENT(LevelManagerEditor, Component)
};

}  // namespace sm
