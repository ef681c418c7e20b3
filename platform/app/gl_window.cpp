#include "platform/app/gl_window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include "platform/core/log.h"

namespace sm {

GlWindow::~GlWindow() { Close(); }

bool GlWindow::Open(const GlWindowSettings& s, std::string& error) {
  Close();
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    // Touch must not also arrive as mouse events (nor the mouse as touches): the input model gets each once.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      error = Str("app: SDL video cannot start: ", SDL_GetError());
      return false;
    }
    ownsSdl_ = true;
  }
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (s.resizable) flags |= SDL_WINDOW_RESIZABLE;
  flags |= s.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;

  Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, gl::GlslDialect::Desktop330},
                         {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, gl::GlslDialect::Es300}};
  if (s.preferGles) std::swap(attempts[0], attempts[1]);
  // On X11 the context comes through EGL first: the GLX path makes and drops a context of its own just to read the
  // driver's extensions, which costs a tenth of a second before the first frame with a software driver. Where EGL
  // is missing or refuses, GLX is asked next. Other video drivers ignore the hint.
  std::string why;
  for (const char* egl : {"1", "0"}) {
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, egl);
    if (TryContexts(s, attempts, flags, why)) break;
    SDL_GL_UnloadLibrary();
  }
  if (!window_) {
    error = Str("app: no OpenGL 3.3 or ES 3.0 context (", why, ")");
    Close();
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
  SDL_GL_SetSwapInterval(s.vsync ? 1 : 0);
  return true;
}

bool GlWindow::TryContexts(const GlWindowSettings& s, std::span<const Attempt> attempts, uint32_t flags,
                           std::string& why) {
  for (const Attempt& a : attempts) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    window_ = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width,
                               s.height, flags);
    if (!window_) {
      why = SDL_GetError();
      continue;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (context_) {
      dialect_ = a.dialect;
      return true;
    }
    why = SDL_GetError();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  return window_ != nullptr;
}

void GlWindow::Close() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  context_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (ownsSdl_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  ownsSdl_ = false;
}

void GlWindow::DrawableSize(int& w, int& h) const {
  w = h = 1;
  if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
}

void GlWindow::WindowSize(int& w, int& h) const {
  w = h = 1;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
}

void GlWindow::Swap() {
  if (window_) SDL_GL_SwapWindow(window_);
}

std::string GlWindow::Describe() const {
  if (!window_) return "no context";
  auto str = [](GLenum e) {
    const GLubyte* s = glGetString(e);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
  };
  return str(GL_VERSION) + ", " + str(GL_RENDERER);
}

}  // namespace sm
