/*
 * Both tests read one virtual button: Confirm its release, Fire its press.
 */
#include "PelluxRunTime/input/button.h"

#include "platform/input/input.h"

namespace sm::GameInput {

bool Button::Confirm() { return Input::GetButtonUp(ConfirmStr); }
bool Button::Fire() { return Input::GetButtonDown(ConfirmStr); }

}  // namespace sm::GameInput
