/*
 * Answers the same seven key questions for three classes by generating their methods from one
 * macro, so the classes differ only in the Input function they ask.
 */
#include "PelluxRunTime/input/keys.h"

#include "platform/input/input.h"

namespace sm {

// Query is the bare name of an Input function. A key added here must be declared in each of the
// three classes.
#define SM_KEY_PHASE(Class, Query)                                          \
  bool Class::Enter() { return Input::Query(KeyCode::Return); }            \
  bool Class::Esc() { return Input::Query(KeyCode::Escape); }              \
  bool Class::Space() { return Input::Query(KeyCode::Space); }             \
  bool Class::Left() { return Input::Query(KeyCode::LeftArrow); }          \
  bool Class::Right() { return Input::Query(KeyCode::RightArrow); }        \
  bool Class::Up() { return Input::Query(KeyCode::UpArrow); }              \
  bool Class::Down() { return Input::Query(KeyCode::DownArrow); }

SM_KEY_PHASE(KeyDown, GetKeyDown)
SM_KEY_PHASE(KeyHold, GetKey)
SM_KEY_PHASE(KeyUp, GetKeyUp)
#undef SM_KEY_PHASE

}  // namespace sm
