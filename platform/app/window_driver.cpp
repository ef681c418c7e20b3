/*
 * Runs the world in a desktop window and picks between that and the headless loop. A frame goes in
 * a fixed order: poll events, pass the sizes on, step the world with the measured time, take the
 * screenshot if due, swap, call back, then wait out the target frame time. The step is also where
 * the renderer's errors are noticed, which end the loop with code 1.
 */
#include "platform/app/window_driver.h"

#include <SDL.h>

#include "platform/app/application.h"
#include "platform/app/gl_window.h"
#include "platform/app/headless_driver.h"
#include "platform/app/screenshot.h"
#include "platform/app/sdl_input.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/render/gl/gl_renderer.h"

namespace sm {

int WindowDriver::Run(World& world) {
  Application::ResetQuit();
  error_.clear();
  GlWindow window;
  GlWindowSettings ws;
  ws.title = settings_.title;
  ws.width = settings_.width;
  ws.height = settings_.height;
  ws.vsync = settings_.vsync;
  ws.preferGles = settings_.preferGles;
  if (!window.Open(ws, error_)) return 1;
  LogInfo("app", Str("GL: ", window.Describe()));

  GlRenderer& renderer = world.GetSystem<GlRenderer>();
  GlRendererSettings rs;
  rs.contentDir = settings_.contentDir;
  rs.dialect = window.dialect();
  if (!renderer.Init(rs, error_)) return 1;

  int dw = 1, dh = 1, ww = 1, wh = 1;
  window.DrawableSize(dw, dh);
  window.WindowSize(ww, wh);
  PrepareWorldForDriver(world, settings_, dw, dh);
  InputSystem& input = world.GetSystem<InputSystem>();
  SdlInput sdlInput;

  // A screenshot run ends at the screenshot's frame and ignores the frame limit. A negative limit
  // runs until something quits.
  int64_t limit = settings_.screenshot.empty() ? settings_.frames : settings_.screenshotFrame();
  const Uint64 freq = SDL_GetPerformanceFrequency();
  Uint64 last = SDL_GetPerformanceCounter();
  int rc = 0;
  for (int64_t frame = 1; limit < 0 || frame <= limit; ++frame) {
    Uint64 frameStart = SDL_GetPerformanceCounter();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      // Sizes are refreshed before the next event is translated, so later mouse positions in the
      // same batch use the new scale.
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        window.DrawableSize(dw, dh);
        window.WindowSize(ww, wh);
      }
      sdlInput.Handle(e, input, ww, wh, dw, dh);
    }
    if (sdlInput.quitRequested()) break;
    input.SetScreenSize(dw, dh);
    renderer.SetTargetSize(dw, dh);

    Uint64 now = SDL_GetPerformanceCounter();
    // The cap keeps a stall, such as a dragged window, from reaching the world as one huge step.
    float dt = std::min(float(double(now - last) / double(freq)), MAX_FRAME_TIME);
    last = now;
    world.Step(dt);
    if (!renderer.error().empty()) {
      error_ = renderer.error();
      rc = 1;
      break;
    }

    if (!settings_.screenshot.empty() && frame == limit) {
      std::vector<uint8_t> px;
      int w = 0, h = 0;
      if (!renderer.ReadPixels(px, w, h) || !WritePng(settings_.screenshot, px, w, h, error_)) {
        // WritePng fills error_ itself; it is still empty when ReadPixels was the one that failed.
        if (error_.empty()) error_ = "app: no frame was drawn for the screenshot";
        rc = 1;
      } else {
        LogInfo("app", Str("screenshot written to ", settings_.screenshot.string()));
      }
    }
    window.Swap();
    // After the swap, when the frame is on screen: the driver finishes drawing a frame there, and the callback's
    // clock (the game's first-frame figure) must count it.
    if (onFrame_) onFrame_(world, frame);
    if (Application::quitRequested()) break;

    // Pacing: sleep away what is left of the target frame time, then spin the last millisecond for accuracy.
    int fps = world.clock().targetFrameRate;
    if (fps > 0) {
      // In counter ticks: at 10,000,000 a second and 60 fps the budget is 166,666. With 66,666
      // spent, 10 ms are left and 9 are slept, since SDL_Delay may overshoot.
      Uint64 budget = freq / Uint64(fps);
      for (;;) {
        Uint64 spent = SDL_GetPerformanceCounter() - frameStart;
        if (spent >= budget) break;
        Uint64 leftMs = (budget - spent) * 1000 / freq;
        if (leftMs > 1) SDL_Delay(Uint32(leftMs - 1));
      }
    }
  }
  // The renderer goes first, while the window's GL context still exists for it to release its
  // objects.
  renderer.Shutdown();
  window.Close();
  return rc;
}

// The error is copied out because each driver lives only inside its branch.
int RunDriver(World& world, const DriverSettings& settings) {
  int rc;
  std::string err;
  if (settings.headless) {
    HeadlessDriver d(settings);
    rc = d.Run(world);
    err = d.error();
  } else {
    WindowDriver d(settings);
    rc = d.Run(world);
    err = d.error();
  }
  if (rc != 0) LogError("app", err);
  return rc;
}

}  // namespace sm
