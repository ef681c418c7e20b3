#pragma once
/// Turns SDL events into input-model events: mouse (left button = primary pointer), touches, keys and game
/// controllers (buttons as joystick keys, sticks and triggers as gamepad axes), in pixels from the
/// bottom-left.
#include <unordered_map>

union SDL_Event;
struct _SDL_GameController;

namespace sm {

class InputSystem;

class SdlInput {
 public:
  SdlInput();
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  /// Feeds `e` to `input`. `windowW/H` is the window size in screen coordinates and `drawableW/H` in pixels
  /// (mouse coordinates are scaled from one to the other). Returns false for events it does not translate.
  bool Handle(const SDL_Event& e, InputSystem& input, int windowW, int windowH, int drawableW, int drawableH);
  /// True once the window was closed (or the app asked to quit).
  [[nodiscard]] bool quitRequested() const { return quit_; }

 private:
  std::unordered_map<int, _SDL_GameController*> pads_;
  bool quit_ = false;
};

}  // namespace sm
