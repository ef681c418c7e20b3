/*
 * Steps a world in a plain loop, with GL drawing into a hidden window only when asked for. The GL
 * context must exist before the renderer starts, and the world is prepared once the final size is
 * known. After the loop the last picture is read back, then renderer and window are closed in that
 * order. Failures return 1 with the reason in error_.
 */
#include "platform/app/headless_driver.h"

#include <cstdlib>

#include "platform/app/application.h"
#include "platform/app/gl_window.h"
#include "platform/app/screenshot.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/render/gl/gl_renderer.h"

namespace sm {

int HeadlessDriver::Run(World& world) {
  Application::ResetQuit();
  error_.clear();
  pixels_.clear();
  bool wantGl = settings_.offscreenGl || !settings_.screenshot.empty();
  // With a screenshot and frames at -1 the limit is 1; without one, -1 stays and the loop has no
  // frame limit.
  int64_t limit = settings_.screenshot.empty() ? settings_.frames : settings_.screenshotFrame();

  GlWindow window;
  GlRenderer* renderer = nullptr;
  int w = settings_.width, h = settings_.height;
  if (wantGl) {
    // No display is needed: SDL's offscreen driver gives a real (software) GL context. A caller that set
    // SDL_VIDEODRIVER (for example to x11 under xvfb-run) keeps its choice.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    GlWindowSettings ws;
    ws.title = settings_.title;
    ws.width = w;
    ws.height = h;
    ws.visible = false;
    ws.vsync = false;
    ws.preferGles = settings_.preferGles;
    if (!window.Open(ws, error_)) return 1;
    // Replaces the requested size with the real pixel size, which the render target and the world
    // then share.
    window.DrawableSize(w, h);
    renderer = &world.GetSystem<GlRenderer>();
    GlRendererSettings rs;
    rs.contentDir = settings_.contentDir;
    rs.dialect = window.dialect();
    rs.presentToDefaultFramebuffer = false;
    if (!renderer->Init(rs, error_)) return 1;
    renderer->SetTargetSize(w, h);
    LogInfo("app", Str("headless GL: ", window.Describe()));
  }
  PrepareWorldForDriver(world, settings_, w, h);

  int rc = 0;
  for (int64_t frame = 1; limit < 0 || frame <= limit; ++frame) {
    const auto& times = settings_.frameTimes;
    // Frames count from 1 but the list from 0: with two recorded times, frames 1 and 2 use them
    // and frame 3 takes frameTime.
    world.Step(size_t(frame - 1) < times.size() ? times[size_t(frame - 1)] : settings_.frameTime);
    if (onFrame_) onFrame_(world, frame);
    if (renderer && !renderer->error().empty()) {
      error_ = renderer->error();
      rc = 1;
      break;
    }
    // Checked after the step and the callback, so the frame that asks to quit is finished and its
    // picture still read.
    if (Application::quitRequested()) break;
  }
  if (renderer && rc == 0) {
    if (!renderer->ReadPixels(pixels_, pixelsW_, pixelsH_)) {
      pixels_.clear();
    } else if (!settings_.screenshot.empty()) {
      if (WritePng(settings_.screenshot, pixels_, pixelsW_, pixelsH_, error_))
        LogInfo("app", Str("screenshot written to ", settings_.screenshot.string()));
      else
        rc = 1;
    }
  }
  // The renderer goes first, while the window's GL context still exists.
  if (renderer) renderer->Shutdown();
  window.Close();
  return rc;
}

}  // namespace sm
