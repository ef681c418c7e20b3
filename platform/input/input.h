#pragma once
/// The input model: keys, the primary pointer, touches, gamepad axes, virtual buttons and named axes, the screen.
///
/// Events are queued by the driver (SDL), a script or a bot at any time and applied at step 1 of the next frame, so
/// every hook of a frame sees the same state. "Down" and "Up" mean "happened during this frame" (a press and release
/// inside one frame reports both); "held" is the state after the frame's events.
#include <array>
#include <bitset>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/system.h"
#include "platform/input/input_event.h"
#include "platform/input/input_settings.h"

namespace sm {

class World;
class ScriptedInput;

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended };

struct Touch {
  int fingerId = 0;
  Vec2 position{0};       // pixels, origin bottom-left
  Vec2 deltaPosition{0};  // since last frame
  TouchPhase phase = TouchPhase::Began;
};

/// A rectangle in pixels: x, y of the bottom-left corner, width, height.
struct PixelRect {
  float x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

class InputSystem : public WorldSystem {
 public:
  explicit InputSystem(World& world);
  ~InputSystem() override;

  /// Queues an event for the next frame.
  void Feed(const InputEvent& e);
  /// Replaces the bindings (the driver loads content/input.json; tests may set their own).
  void SetSettings(InputSettings s);
  [[nodiscard]] const InputSettings& settings() const { return settings_; }
  /// Feeds events from a script each frame (owned by the system); nullptr removes it.
  void SetScript(std::unique_ptr<ScriptedInput> script);
  /// Called with every event applied, after it is applied (the recorder listens here).
  void SetEventListener(std::function<void(const InputEvent&, int64_t frame)> f) { listener_ = std::move(f); }
  /// Called at the start of every frame's input step with the frame and its real seconds (the recorder listens).
  void SetFrameListener(std::function<void(int64_t frame, float realSeconds)> f) { frameListener_ = std::move(f); }

  // Screen
  void SetScreenSize(int width, int height);
  /// The safe area; by default the whole screen (and it follows SetScreenSize until set explicitly).
  void SetSafeArea(PixelRect r);
  [[nodiscard]] int screenWidth() const { return width_; }
  [[nodiscard]] int screenHeight() const { return height_; }
  [[nodiscard]] PixelRect safeArea() const;

  // Queries (all valid for the whole frame)
  [[nodiscard]] bool GetKey(KeyCode k) const { return Valid(k) && held_[size_t(k)]; }
  [[nodiscard]] bool GetKeyDown(KeyCode k) const { return Valid(k) && down_[size_t(k)]; }
  [[nodiscard]] bool GetKeyUp(KeyCode k) const { return Valid(k) && up_[size_t(k)]; }
  /// Mouse / primary pointer buttons 0..2 (0 = left button or first touch).
  [[nodiscard]] bool GetMouseButton(int b) const { return GetKey(KeyCode(int(KeyCode::Mouse0) + b)); }
  [[nodiscard]] bool GetMouseButtonDown(int b) const { return GetKeyDown(KeyCode(int(KeyCode::Mouse0) + b)); }
  [[nodiscard]] bool GetMouseButtonUp(int b) const { return GetKeyUp(KeyCode(int(KeyCode::Mouse0) + b)); }
  [[nodiscard]] Vec2 mousePosition() const { return pointer_; }
  [[nodiscard]] int touchCount() const { return int(touches_.size()); }
  [[nodiscard]] Touch GetTouch(int i) const { return i >= 0 && i < touchCount() ? touches_[size_t(i)] : Touch{}; }
  /// Virtual buttons by name; an unknown name logs once and reads false.
  [[nodiscard]] bool GetButton(std::string_view name) const;
  [[nodiscard]] bool GetButtonDown(std::string_view name) const;
  [[nodiscard]] bool GetButtonUp(std::string_view name) const;
  /// Named axes in −1..1 (0 at rest); an unknown name logs once and reads 0.
  [[nodiscard]] float GetAxis(std::string_view name) const;
  [[nodiscard]] float GetAxisRaw(std::string_view name) const { return GetAxis(name); }
  [[nodiscard]] float gamepadAxis(GamepadAxis a) const { return pad_[size_t(a)]; }
  /// True when any key, button or pointer went down this frame.
  [[nodiscard]] bool anyKeyDown() const { return down_.any(); }

  void PollInput() override;

 private:
  struct ButtonState {
    bool held = false, prevHeld = false, down = false, up = false, forced = false;
  };
  static bool Valid(KeyCode k) { return int(k) > 0 && int(k) < KEY_CODE_COUNT; }
  void Apply(const InputEvent& e);
  void UpdateVirtual();
  [[nodiscard]] int ButtonIndex(std::string_view name) const;
  [[nodiscard]] int AxisIndex(std::string_view name) const;
  void Unknown(std::string_view kind, std::string_view name) const;

  InputSettings settings_;
  std::vector<InputEvent> queue_, applying_;
  std::unique_ptr<ScriptedInput> script_;
  std::function<void(const InputEvent&, int64_t)> listener_;
  std::function<void(int64_t, float)> frameListener_;
  std::bitset<KEY_CODE_COUNT> held_, down_, up_, heldBeforeFrame_;
  std::vector<ButtonState> buttons_;
  std::vector<float> axisOverride_;
  std::vector<int> forcedButtonCount_;
  std::array<float, size_t(GamepadAxis::Count)> pad_{};
  Vec2 pointer_{0};
  std::vector<Touch> touches_;
  int width_ = 1080, height_ = 1920;
  PixelRect safeArea_;
  bool safeAreaSet_ = false;
  mutable std::vector<std::string> warned_;
};

/// Static access to the current world's input (the engine's legacy-style input API).
class Input {
 public:
  [[nodiscard]] static InputSystem* System();
  [[nodiscard]] static bool GetKey(KeyCode k);
  [[nodiscard]] static bool GetKeyDown(KeyCode k);
  [[nodiscard]] static bool GetKeyUp(KeyCode k);
  [[nodiscard]] static bool GetMouseButton(int b);
  [[nodiscard]] static bool GetMouseButtonDown(int b);
  [[nodiscard]] static bool GetMouseButtonUp(int b);
  [[nodiscard]] static Vec2 mousePosition();
  [[nodiscard]] static int touchCount();
  [[nodiscard]] static Touch GetTouch(int i);
  [[nodiscard]] static bool GetButton(std::string_view name);
  [[nodiscard]] static bool GetButtonDown(std::string_view name);
  [[nodiscard]] static bool GetButtonUp(std::string_view name);
  [[nodiscard]] static float GetAxis(std::string_view name);
  [[nodiscard]] static float GetAxisRaw(std::string_view name);
  [[nodiscard]] static bool anyKeyDown();
};

/// Static access to the current world's screen.
class Screen {
 public:
  [[nodiscard]] static int width();
  [[nodiscard]] static int height();
  [[nodiscard]] static PixelRect safeArea();
};

}  // namespace sm
