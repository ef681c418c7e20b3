#pragma once
/// Process-level requests to the frame-loop drivers (the one piece of driver state code may reach from
/// anywhere).
namespace sm {

class Application {
 public:
  /// Asks the running driver to stop after the current frame. Main thread only.
  static void Quit();
  [[nodiscard]] static bool quitRequested();
  /// Clears the request (drivers do this when they start).
  static void ResetQuit();
};

}  // namespace sm
