/*
 * Translates SDL's event stream into the input model's events, one at a time. The caller passes
 * each polled event with the current window and drawable sizes; positions are converted to
 * bottom-left pixels, keys and pad buttons go through the two mapping functions, and the result is
 * fed on at once. Between events it keeps just the opened controllers and the quit flag, which
 * stays set once raised.
 */
#include "platform/app/sdl_input.h"

#include <SDL.h>

#include "platform/input/input.h"

namespace sm {
namespace {

// Letters and digits are cast straight across: SDL gives them their ASCII values (SDLK_a is 97),
// so this relies on KeyCode using the same numbers. The other keys are listed by hand, and an
// unlisted one becomes None, which Handle does not feed.
KeyCode MapKey(SDL_Keycode k) {
  if ((k >= SDLK_a && k <= SDLK_z) || (k >= SDLK_0 && k <= SDLK_9)) return KeyCode(int(k));
  switch (k) {
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyCode::Return;
    case SDLK_ESCAPE:
      return KeyCode::Escape;
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_DELETE:
      return KeyCode::Delete;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_LSHIFT:
      return KeyCode::LeftShift;
    case SDLK_RSHIFT:
      return KeyCode::RightShift;
    default:
      return KeyCode::None;
  }
}

// Buttons are named by SDL's standard layout, so a number means the same position on each pad SDL
// recognises. Unlisted buttons, such as the stick clicks, give None and are not fed.
KeyCode MapPadButton(Uint8 b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
      return KeyCode::JoystickButton0;
    case SDL_CONTROLLER_BUTTON_B:
      return KeyCode::JoystickButton1;
    case SDL_CONTROLLER_BUTTON_X:
      return KeyCode::JoystickButton2;
    case SDL_CONTROLLER_BUTTON_Y:
      return KeyCode::JoystickButton3;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return KeyCode::JoystickButton4;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return KeyCode::JoystickButton5;
    case SDL_CONTROLLER_BUTTON_BACK:
      return KeyCode::JoystickButton6;
    case SDL_CONTROLLER_BUTTON_START:
      return KeyCode::JoystickButton7;
    // The d-pad drives the same named axes as the arrow keys.
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return KeyCode::UpArrow;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return KeyCode::DownArrow;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return KeyCode::LeftArrow;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return KeyCode::RightArrow;
    default:
      return KeyCode::None;
  }
}

}  // namespace

// SDL reports controller events only while this subsystem runs, so it is started here unless
// something else already did.
SdlInput::SdlInput() {
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Closes the pads still connected; those unplugged earlier were closed and erased by the removal
// event.
SdlInput::~SdlInput() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

bool SdlInput::Handle(const SDL_Event& e, InputSystem& input, int ww, int wh, int dw, int dh) {
  // Window and drawable sizes differ on high-density displays. With an 800 x 600 window and a 1600
  // x 1200 drawable both scales are 2, so the mouse at (100, 100) becomes (200, 1000): SDL counts
  // y from the top, the input model from the bottom. A zero window size falls back to scale 1
  // instead of dividing by zero.
  float sx = ww > 0 ? float(dw) / float(ww) : 1.0f, sy = wh > 0 ? float(dh) / float(wh) : 1.0f;
  auto pixel = [&](int x, int y) { return Vec2(float(x) * sx, float(dh) - float(y) * sy); };
  InputEvent ev;
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // SDL can emulate a mouse from touches; without this check one finger would arrive both as a
      // touch and as the pointer.
      if (e.button.which == SDL_TOUCH_MOUSEID) return false;
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      ev.position = pixel(e.button.x, e.button.y);
      if (e.button.button == SDL_BUTTON_LEFT) {
        ev.type = down ? InputEventType::PointerDown : InputEventType::PointerUp;
      } else {
        // The left button alone is a pointer; the others travel as key presses, still carrying the
        // position.
        ev.type = down ? InputEventType::KeyDown : InputEventType::KeyUp;
        ev.key = e.button.button == SDL_BUTTON_RIGHT ? KeyCode::Mouse1 : KeyCode::Mouse2;
      }
      input.Feed(ev);
      return true;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
      ev.type = InputEventType::PointerMove;
      ev.position = pixel(e.motion.x, e.motion.y);
      input.Feed(ev);
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      ev.type = e.type == SDL_FINGERDOWN ? InputEventType::TouchDown
                : e.type == SDL_FINGERUP ? InputEventType::TouchUp
                                         : InputEventType::TouchMove;
      // SDL's finger ids are 64 bits wide; keeping the low 31 gives an int that is never negative,
      // the same for a finger's down, move and up.
      ev.touchId = int(e.tfinger.fingerId & 0x7fffffff);
      // Finger coordinates are fractions from 0 to 1, not pixels, so they scale by the drawable
      // directly: y = 0.25 in a 1200-pixel drawable lands at 900.
      ev.position = {e.tfinger.x * float(dw), (1.0f - e.tfinger.y) * float(dh)};
      input.Feed(ev);
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Auto-repeat is swallowed as handled, so a held key gives a single KeyDown.
      if (e.key.repeat) return true;
      KeyCode k = MapKey(e.key.keysym.sym);
      if (k == KeyCode::None) return false;
      ev.type = e.type == SDL_KEYDOWN ? InputEventType::KeyDown : InputEventType::KeyUp;
      ev.key = k;
      input.Feed(ev);
      return true;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // On arrival `which` is a device index, on removal an instance id. The map is keyed by
      // instance id so that the removal event finds its pad.
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
        pads_[int(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)))] = pad;
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = pads_.find(int(e.cdevice.which)); it != pads_.end()) {
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
      }
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      KeyCode k = MapPadButton(e.cbutton.button);
      if (k == KeyCode::None) return false;
      ev.type = e.type == SDL_CONTROLLERBUTTONDOWN ? InputEventType::KeyDown : InputEventType::KeyUp;
      ev.key = k;
      input.Feed(ev);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      // Scales SDL's signed 16-bit range to about -1 to 1; triggers report 0 to 32767 and so give
      // 0 to 1.
      float v = float(e.caxis.value) / 32767.0f;
      ev.type = InputEventType::GamepadAxis;
      switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
          ev.axis = GamepadAxis::LeftX;
          break;
        case SDL_CONTROLLER_AXIS_LEFTY:
          ev.axis = GamepadAxis::LeftY;
          // SDL's stick y grows downwards, hence the sign change here and for the right stick.
          v = -v;
          break;  // up is positive
        case SDL_CONTROLLER_AXIS_RIGHTX:
          ev.axis = GamepadAxis::RightX;
          break;
        case SDL_CONTROLLER_AXIS_RIGHTY:
          ev.axis = GamepadAxis::RightY;
          v = -v;
          break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
          ev.axis = GamepadAxis::LeftTrigger;
          break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
          ev.axis = GamepadAxis::RightTrigger;
          break;
        default:
          return false;
      }
      ev.value = v;
      input.Feed(ev);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace sm
