#pragma once
/// An SDL window with an OpenGL context: 3.3 core where available, else OpenGL ES 3.0 (phones, browsers).
#include <cstdint>
#include <span>
#include <string>

#include "platform/render/gl/gl_program.h"

struct SDL_Window;

namespace sm {

struct GlWindowSettings {
  std::string title = "Soft Merge";
  int width = 540;  // window size in screen coordinates (the drawable may be larger on high-DPI screens)
  int height = 960;
  bool visible = true;  // false: a hidden window (headless screenshots)
  bool resizable = true;
  bool vsync = true;
  bool preferGles = false;  // try OpenGL ES 3.0 first (the phone path, checkable on a desktop)
};

class GlWindow {
 public:
  GlWindow() = default;
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  /// Starts SDL video (if needed), opens the window and makes its context current. False with `error` on
  /// failure.
  [[nodiscard]] bool Open(const GlWindowSettings& settings, std::string& error);
  void Close();
  [[nodiscard]] bool isOpen() const { return window_ != nullptr; }
  [[nodiscard]] SDL_Window* sdl() const { return window_; }
  [[nodiscard]] gl::GlslDialect dialect() const { return dialect_; }
  /// Drawable size in pixels.
  void DrawableSize(int& w, int& h) const;
  /// Window size in screen coordinates (mouse events use these).
  void WindowSize(int& w, int& h) const;
  void Swap();
  /// "4.5 (Core Profile) Mesa ..., llvmpipe ..." and the like, for logs.
  [[nodiscard]] std::string Describe() const;

 private:
  struct Attempt {
    int profile, major, minor;
    gl::GlslDialect dialect;
  };
  // Opens the window with the first of `attempts` that gives a context; false (and `why`) when none does.
  bool TryContexts(const GlWindowSettings& settings, std::span<const Attempt> attempts, uint32_t flags,
                   std::string& why);

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  gl::GlslDialect dialect_ = gl::GlslDialect::Desktop330;
  bool ownsSdl_ = false;
};

}  // namespace sm
