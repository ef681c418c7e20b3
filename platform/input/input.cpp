/*
 * Turns queued input events into per-frame state that game code can query by key, touch, named
 * button or axis. Feed only queues; once a frame PollInput ends the previous frame's edges,
 * applies the queued events in order and then derives the named buttons from the keys, so answers
 * hold steady between polls. Named buttons and axes are found by their index in the settings,
 * which parallel arrays of state share. The static facades at the end forward to the input system
 * of the current world and return fixed fallbacks when there is none.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input_script.h"

namespace sm {

InputSystem::InputSystem(World& world) {
  order = -1000;  // before every other system
  SetSettings(InputSettings::Defaults());
  // A frame's events (a drag, a burst of touches) fit without growing the queues; they swap every frame.
  queue_.reserve(64);
  applying_.reserve(64);
}

InputSystem::~InputSystem() = default;

// Sizes the per-button and per-axis arrays to match the new settings, since one index serves them
// all. Forced presses and axis overrides are lost, but the key state stays: a key still down makes
// its button held again at the next poll, without a new down edge.
void InputSystem::SetSettings(InputSettings s) {
  settings_ = std::move(s);
  buttons_.assign(settings_.buttons.size(), {});
  forcedButtonCount_.assign(settings_.buttons.size(), 0);
  axisOverride_.assign(settings_.axes.size(), 0.0f);
}

void InputSystem::SetScript(std::unique_ptr<ScriptedInput> script) { script_ = std::move(script); }

void InputSystem::Feed(const InputEvent& e) { queue_.push_back(e); }

void InputSystem::SetScreenSize(int width, int height) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
}

void InputSystem::SetSafeArea(PixelRect r) {
  safeArea_ = r;
  safeAreaSet_ = true;
}

// Follows the screen size until SetSafeArea is called; from then on the given rectangle stays,
// even if the screen size changes.
PixelRect InputSystem::safeArea() const {
  return safeAreaSet_ ? safeArea_ : PixelRect{0, 0, float(width_), float(height_)};
}

// The first entry wins if two share a name. The result also indexes buttons_ and
// forcedButtonCount_.
int InputSystem::ButtonIndex(std::string_view name) const {
  for (size_t i = 0; i < settings_.buttons.size(); ++i)
    if (settings_.buttons[i].name == name) return int(i);
  return -1;
}

int InputSystem::AxisIndex(std::string_view name) const {
  for (size_t i = 0; i < settings_.axes.size(); ++i)
    if (settings_.axes[i].name == name) return int(i);
  return -1;
}

// Warns once per kind and name, because queries for a missing name may come every frame.
void InputSystem::Unknown(std::string_view kind, std::string_view name) const {
  std::string key = std::string(kind) + ":" + std::string(name);
  if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
  warned_.push_back(key);
  LogWarning("input", Str(kind, " '", name, "' is not defined in the input settings"));
}

void InputSystem::Apply(const InputEvent& e) {
  auto press = [&](KeyCode k) {
    if (!Valid(k)) return;
    // A repeated KeyDown for a key already held gives no second down edge. A press and release
    // within one batch leave both edges set and the key not held, so a quick tap is still seen.
    if (!held_[size_t(k)]) down_[size_t(k)] = true;
    held_[size_t(k)] = true;
  };
  auto release = [&](KeyCode k) {
    if (!Valid(k) || !held_[size_t(k)]) return;
    held_[size_t(k)] = false;
    up_[size_t(k)] = true;
  };
  switch (e.type) {
    case InputEventType::KeyDown: press(e.key); break;
    case InputEventType::KeyUp: release(e.key); break;
    case InputEventType::PointerDown:
      pointer_ = e.position;
      press(KeyCode::Mouse0);
      break;
    case InputEventType::PointerMove: pointer_ = e.position; break;
    case InputEventType::PointerUp:
      pointer_ = e.position;
      release(KeyCode::Mouse0);
      break;
    case InputEventType::TouchDown: {
      auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == e.touchId; });
      if (it == touches_.end()) touches_.push_back({e.touchId, e.position, {0, 0}, TouchPhase::Began});
      // The first touch is also the primary pointer.
      if (touches_.front().fingerId == e.touchId) {
        pointer_ = e.position;
        press(KeyCode::Mouse0);
      }
      break;
    }
    case InputEventType::TouchMove:
      for (auto& t : touches_)
        if (t.fingerId == e.touchId) {
          // Sums all moves of the frame: going from x 10 to 14 and then to 20 gives a delta of 4 +
          // 6 = 10.
          t.deltaPosition += e.position - t.position;
          t.position = e.position;
          // A touch that lands and moves in the same frame still reports Began, so its start is
          // not missed.
          if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
        }
      if (!touches_.empty() && touches_.front().fingerId == e.touchId) pointer_ = e.position;
      break;
    case InputEventType::TouchUp:
      for (auto& t : touches_)
        if (t.fingerId == e.touchId) {
          t.position = e.position;
          // The ended touch stays in the list for this frame so that it can be read; the next
          // PollInput drops it.
          t.phase = TouchPhase::Ended;
        }
      // Once the first touch is dropped, the next in the list takes its place and moves the
      // pointer, but it does not press Mouse0 again. Its release is then ignored unless Mouse0 is
      // held by other means.
      if (!touches_.empty() && touches_.front().fingerId == e.touchId) {
        pointer_ = e.position;
        release(KeyCode::Mouse0);
      }
      break;
    case InputEventType::GamepadAxis:
      pad_[size_t(e.axis)] = std::clamp(e.value, -1.0f, 1.0f);
      break;
    case InputEventType::ButtonDown:
    case InputEventType::ButtonUp: {
      int i = ButtonIndex(e.name);
      if (i < 0) {
        Unknown("button", e.name);
        break;
      }
      auto& b = buttons_[size_t(i)];
      if (e.type == InputEventType::ButtonDown) {
        // Forced presses are counted, so two ButtonDown events need two ButtonUp events before the
        // button is let go.
        ++forcedButtonCount_[size_t(i)];
        b.forced = true;
        if (!b.held) b.down = true;
        b.held = true;
      } else if (forcedButtonCount_[size_t(i)] > 0) {
        --forcedButtonCount_[size_t(i)];
        // Only a candidate edge: UpdateVirtual discards it while another press or a bound key
        // still holds the button.
        b.up = true;
      }
      break;
    }
    case InputEventType::AxisSet: {
      int i = AxisIndex(e.name);
      if (i < 0) {
        Unknown("axis", e.name);
        break;
      }
      // Stays in force over later frames until set again; 0 hands the axis back to keys and
      // gamepad.
      axisOverride_[size_t(i)] = std::clamp(e.value, -1.0f, 1.0f);
      break;
    }
  }
}

// Merges forced presses with all bound keys into one button. With two keys bound, pressing the
// second while the first is held gives no down edge, and releasing one of them gives no up edge.
void InputSystem::UpdateVirtual() {
  for (size_t i = 0; i < settings_.buttons.size(); ++i) {
    auto& b = buttons_[i];
    bool pressed = b.down, released = b.up, held = forcedButtonCount_[i] > 0;
    for (KeyCode k : settings_.buttons[i].keys) {
      if (!Valid(k)) continue;
      pressed |= down_[size_t(k)];
      released |= up_[size_t(k)];
      held |= held_[size_t(k)];
    }
    b.down = pressed && !b.prevHeld;
    b.up = released && !held;
    b.held = held;
  }
}

void InputSystem::PollInput() {
  // Last frame's edges end; touches that ended are dropped, the rest become stationary until they move.
  down_.reset();
  up_.reset();
  for (auto& b : buttons_) {
    // Must be saved before events are applied, because Apply may already set held, and
    // UpdateVirtual needs last frame's value to tell a new press.
    b.prevHeld = b.held;
    b.down = b.up = false;
  }
  touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                [](const Touch& t) { return t.phase == TouchPhase::Ended; }),
                 touches_.end());
  for (auto& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {0, 0};
  }
  // Runs before the queue is taken, so events fed from here still count in this frame.
  if (frameListener_ && world) frameListener_(world->clock().frameCount, world->clock().unscaledDeltaTime);
  if (script_) script_->Emit(*world, *this);
  applying_.clear();
  // Events fed by the listener during the loop below land in the other queue and wait for the next
  // poll, leaving the list being walked untouched.
  applying_.swap(queue_);
  int64_t frame = world ? world->clock().frameCount : 0;
  for (const auto& e : applying_) {
    Apply(e);
    if (listener_) listener_(e, frame);
  }
  for (auto& t : touches_)
    if (t.phase == TouchPhase::Stationary && (t.deltaPosition.x != 0 || t.deltaPosition.y != 0))
      t.phase = TouchPhase::Moved;
  // Has to come last, as it reads the final key state of the frame.
  UpdateVirtual();
}

bool InputSystem::GetButton(std::string_view name) const {
  int i = ButtonIndex(name);
  if (i < 0) return Unknown("button", name), false;
  return buttons_[size_t(i)].held;
}
bool InputSystem::GetButtonDown(std::string_view name) const {
  int i = ButtonIndex(name);
  if (i < 0) return Unknown("button", name), false;
  return buttons_[size_t(i)].down;
}
bool InputSystem::GetButtonUp(std::string_view name) const {
  int i = ButtonIndex(name);
  if (i < 0) return Unknown("button", name), false;
  return buttons_[size_t(i)].up;
}

// Keys, gamepad and override are not added up: the one furthest from zero wins, and a tie goes to
// keys, then gamepad. Opposite keys cancel to 0.
float InputSystem::GetAxis(std::string_view name) const {
  int i = AxisIndex(name);
  if (i < 0) return Unknown("axis", name), 0.0f;
  const AxisBinding& a = settings_.axes[size_t(i)];
  float keys = 0;
  for (KeyCode k : a.positive)
    if (GetKey(k)) {
      keys += 1;
      break;
    }
  for (KeyCode k : a.negative)
    if (GetKey(k)) {
      keys -= 1;
      break;
    }
  float pad = 0;
  if (a.gamepad) {
    float v = pad_[size_t(*a.gamepad)];
    // With a dead zone of 0.2, a stick at -0.6 gives -(0.6 - 0.2) / 0.8 = -0.5. A dead zone of 1
    // never reaches the division, since stick values are clamped to 1.
    float mag = std::fabs(v);
    // Rescale beyond the dead zone so that the axis still reaches 1 at full travel.
    pad = mag <= a.deadZone ? 0.0f : std::copysign((mag - a.deadZone) / (1.0f - a.deadZone), v);
    if (a.invert) pad = -pad;
  }
  float forced = axisOverride_[size_t(i)];
  float best = keys;
  if (std::fabs(pad) > std::fabs(best)) best = pad;
  if (std::fabs(forced) > std::fabs(best)) best = forced;
  return std::clamp(best, -1.0f, 1.0f);
}

// ---- static facades ---------------------------------------------------------------------------------------------

InputSystem* Input::System() {
  World* w = World::Current();
  return w ? &w->GetSystem<InputSystem>() : nullptr;
}

// params and args carry their own parentheses, so they paste in directly as the signature and the
// call.
#define SM_INPUT_FORWARD(ret, name, params, args, fallback) \
  ret Input::name params {                                  \
    InputSystem* s = System();                              \
    return s ? s->name args : fallback;                     \
  }
SM_INPUT_FORWARD(bool, GetKey, (KeyCode k), (k), false)
SM_INPUT_FORWARD(bool, GetKeyDown, (KeyCode k), (k), false)
SM_INPUT_FORWARD(bool, GetKeyUp, (KeyCode k), (k), false)
SM_INPUT_FORWARD(bool, GetMouseButton, (int b), (b), false)
SM_INPUT_FORWARD(bool, GetMouseButtonDown, (int b), (b), false)
SM_INPUT_FORWARD(bool, GetMouseButtonUp, (int b), (b), false)
SM_INPUT_FORWARD(Vec2, mousePosition, (), (), Vec2(0))
SM_INPUT_FORWARD(int, touchCount, (), (), 0)
SM_INPUT_FORWARD(Touch, GetTouch, (int i), (i), Touch{})
SM_INPUT_FORWARD(bool, GetButton, (std::string_view n), (n), false)
SM_INPUT_FORWARD(bool, GetButtonDown, (std::string_view n), (n), false)
SM_INPUT_FORWARD(bool, GetButtonUp, (std::string_view n), (n), false)
SM_INPUT_FORWARD(float, GetAxis, (std::string_view n), (n), 0.0f)
SM_INPUT_FORWARD(float, GetAxisRaw, (std::string_view n), (n), 0.0f)
SM_INPUT_FORWARD(bool, anyKeyDown, (), (), false)
#undef SM_INPUT_FORWARD

int Screen::width() {
  // The fallbacks of width, height and safeArea describe the same 1080 by 1920 screen and must
  // change together.
  InputSystem* s = Input::System();
  return s ? s->screenWidth() : 1080;
}
int Screen::height() {
  InputSystem* s = Input::System();
  return s ? s->screenHeight() : 1920;
}
PixelRect Screen::safeArea() {
  InputSystem* s = Input::System();
  return s ? s->safeArea() : PixelRect{0, 0, 1080, 1920};
}

}  // namespace sm
