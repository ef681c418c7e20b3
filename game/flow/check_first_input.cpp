/*
 * Polls the fire button and three axes on each update, and the first non-zero reading starts the
 * level through Trigger, which is also registered by name for callers that bypass the input test.
 */
#include "game/flow/check_first_input.h"

#include "PelluxRunTime/input/button.h"
#include "PelluxRunTime/tween/tween_ext.h"
#include "platform/input/input.h"
#include "platform/services/analytics.h"

namespace sm {

void CheckFirstInput::Reflect(TypeBuilder<CheckFirstInput>& t) { t.Method<&CheckFirstInput::Trigger>("Trigger"); }

bool CheckFirstInput::horizonAxisInput() { return Input::GetAxis(HorizontalStr) != 0; }
bool CheckFirstInput::verticalAxisInput() { return Input::GetAxis(VerticalStr) != 0; }
bool CheckFirstInput::shoulderInput() { return Input::GetAxis(ShoulderStr) != 0; }

void CheckFirstInput::Update() {
  if (GameInput::Button::Fire() || shoulderInput() || horizonAxisInput() || verticalAxisInput()) Trigger();
}

void CheckFirstInput::Trigger() {
  // Disabled before the dispatch, so whatever handles LevelStart finds this component already off.
  SetEnabled(false);
  TweenExt::Dispatch(this, GameEvent::LevelStart);
  Analytics::GameStarted("");
}

}  // namespace sm
