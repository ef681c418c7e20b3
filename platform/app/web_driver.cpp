#include "platform/app/web_driver.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>

#include "platform/app/application.h"
#include "platform/app/headless_driver.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/render/gl/gl_renderer.h"

namespace {

constexpr const char* CANVAS = "#canvas";

// The canvas's place on the page and the safe area inside it, in CSS pixels, in one call a frame:
// out = {left, top, width, height, devicePixelRatio, safeLeft, safeTop, safeRight, safeBottom}. The safe area comes
// from an element of the page padded by env(safe-area-inset-*) (#safe-area); without it the whole canvas is safe.
EM_JS(void, sm_web_canvas_layout, (float* out), {
  var c = document.getElementById('canvas');
  var r = c ? c.getBoundingClientRect() : {left : 0, top : 0, width : 1, height : 1};
  var v = [ r.left, r.top, r.width, r.height, window.devicePixelRatio || 1, 0, 0, 0, 0 ];
  var probe = document.getElementById('safe-area');
  if (probe) {
    var s = getComputedStyle(probe);
    var l = parseFloat(s.paddingLeft) || 0, t = parseFloat(s.paddingTop) || 0;
    var rr = parseFloat(s.paddingRight) || 0, b = parseFloat(s.paddingBottom) || 0;
    var vw = window.innerWidth, vh = window.innerHeight;
    v[5] = Math.max(0, l - r.left);
    v[6] = Math.max(0, t - r.top);
    v[7] = Math.max(0, (r.left + r.width) - (vw - rr));
    v[8] = Math.max(0, (r.top + r.height) - (vh - b));
  }
  for (var i = 0; i < 9; i++) HEAPF32[(out >> 2) + i] = v[i];
});

sm::WebDriver* Driver(void* user) { return static_cast<sm::WebDriver*>(user); }

void FrameCallback(void* user) { Driver(user)->Frame(); }

EM_BOOL KeyCallback(int type, const EmscriptenKeyboardEvent* e, void* user) {
  return Driver(user)->OnKey(type == EMSCRIPTEN_EVENT_KEYDOWN, e->code, e->repeat, e->ctrlKey || e->metaKey || e->altKey);
}

EM_BOOL MouseCallback(int type, const EmscriptenMouseEvent* e, void* user) {
  Driver(user)->OnMouse(type, e->button, float(e->clientX), float(e->clientY));
  // The press is the canvas's (no text selection, no focus change); moves and releases also reach the page.
  return type == EMSCRIPTEN_EVENT_MOUSEDOWN;
}

EM_BOOL TouchCallback(int type, const EmscriptenTouchEvent* e, void* user) {
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (t.isChanged) Driver(user)->OnTouch(type, int(t.identifier), float(t.clientX), float(t.clientY));
  }
  // Handled: the browser neither scrolls, nor zooms, nor emulates mouse events for the touch.
  return EM_TRUE;
}

void SetCallbacks(sm::WebDriver* d, bool on) {
  void* user = on ? d : nullptr;
  auto key = on ? &KeyCallback : nullptr;
  auto mouse = on ? &MouseCallback : nullptr;
  auto touch = on ? &TouchCallback : nullptr;
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, user, EM_TRUE, key);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, user, EM_TRUE, key);
  emscripten_set_mousedown_callback(CANVAS, user, EM_TRUE, mouse);
  // Moves and releases are followed on the whole window, so a drag that leaves the canvas still ends.
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, user, EM_TRUE, mouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, user, EM_TRUE, mouse);
  emscripten_set_touchstart_callback(CANVAS, user, EM_TRUE, touch);
  emscripten_set_touchmove_callback(CANVAS, user, EM_TRUE, touch);
  emscripten_set_touchend_callback(CANVAS, user, EM_TRUE, touch);
  emscripten_set_touchcancel_callback(CANVAS, user, EM_TRUE, touch);
}

}  // namespace

namespace sm {

WebDriver::~WebDriver() {
  if (running_) {
    emscripten_cancel_main_loop();
    SetCallbacks(this, false);
  }
}

bool WebDriver::Start(World& world) {
  Application::ResetQuit();
  error_.clear();
  world_ = &world;
  EmscriptenWebGLContextAttributes a;
  emscripten_webgl_init_context_attributes(&a);
  a.majorVersion = 2;
  a.minorVersion = 0;
  a.alpha = EM_FALSE;
  a.depth = EM_TRUE;
  a.stencil = EM_TRUE;
  a.antialias = EM_FALSE;  // the renderer multisamples its own target
  a.premultipliedAlpha = EM_FALSE;
  a.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx = emscripten_webgl_create_context(CANVAS, &a);
  if (ctx <= 0) {
    error_ = "app: this browser gives the canvas no WebGL 2 context";
    return false;
  }
  context_ = int(ctx);
  emscripten_webgl_make_context_current(ctx);
  Measure();

  renderer_ = &world.GetSystem<GlRenderer>();
  GlRendererSettings rs;
  rs.contentDir = settings_.contentDir;
  rs.dialect = gl::GlslDialect::Es300;
  if (!renderer_->Init(rs, error_)) return false;
  renderer_->SetTargetSize(layout_.pixelWidth, layout_.pixelHeight);
  const GLubyte* version = glGetString(GL_VERSION);
  const GLubyte* name = glGetString(GL_RENDERER);
  LogInfo("app", Str("GL: ", version ? reinterpret_cast<const char*>(version) : "?", ", ",
                     name ? reinterpret_cast<const char*>(name) : "?"));
  PrepareWorldForDriver(world, settings_, layout_.pixelWidth, layout_.pixelHeight);
  world.GetSystem<InputSystem>().SetSafeArea(WebSafeArea(layout_));

  SetCallbacks(this, true);
  running_ = true;
  // 0 fps: the browser's animation frames, in step with the display.
  emscripten_set_main_loop_arg(&FrameCallback, this, 0, EM_FALSE);
  return true;
}

void WebDriver::Measure() {
  float v[9] = {0, 0, 1, 1, 1, 0, 0, 0, 0};
  sm_web_canvas_layout(v);
  canvasLeft_ = v[0];
  canvasTop_ = v[1];
  layout_.cssWidth = std::max(v[2], 1.0f);
  layout_.cssHeight = std::max(v[3], 1.0f);
  int w = 1, h = 1;
  WebDrawableSize(layout_.cssWidth, layout_.cssHeight, v[4], MAX_DRAWABLE_SIDE, w, h);
  if (w != layout_.pixelWidth || h != layout_.pixelHeight) emscripten_set_canvas_element_size(CANVAS, w, h);
  layout_.pixelWidth = w;
  layout_.pixelHeight = h;
  layout_.safeLeft = v[5];
  layout_.safeTop = v[6];
  layout_.safeRight = v[7];
  layout_.safeBottom = v[8];
}

void WebDriver::Frame() {
  if (!running_) return;
  double now = emscripten_get_now();
  int fps = world_->clock().targetFrameRate;
  // A target below the display's rate skips animation frames (a little early is on time: frames come in steps).
  if (fps > 0 && lastMs_ >= 0 && now - lastMs_ < 1000.0 / fps - 2.0) return;
  float dt = lastMs_ < 0 ? 1.0f / 60.0f : std::min(float((now - lastMs_) / 1000.0), MAX_FRAME_TIME);
  lastMs_ = now;

  Measure();
  InputSystem& input = world_->GetSystem<InputSystem>();
  input.SetScreenSize(layout_.pixelWidth, layout_.pixelHeight);
  input.SetSafeArea(WebSafeArea(layout_));
  renderer_->SetTargetSize(layout_.pixelWidth, layout_.pixelHeight);

  world_->Step(dt);
  ++frame_;
  if (onFrame_) onFrame_(*world_, frame_);
  if (!renderer_->error().empty()) {
    error_ = renderer_->error();
    Stop(1);
    return;
  }
  if (Application::quitRequested() || (settings_.frames > 0 && frame_ >= settings_.frames)) Stop(0);
}

void WebDriver::Stop(int rc) {
  if (!running_) return;
  running_ = false;
  emscripten_cancel_main_loop();
  SetCallbacks(this, false);
  // The canvas keeps showing the last frame; the renderer lets go of its GL objects.
  renderer_->Shutdown();
  if (onStop_) onStop_(rc);
}

bool WebDriver::OnKey(bool down, const char* code, bool repeat, bool modified) {
  // Browser shortcuts (reload, tabs, zoom) stay the browser's.
  if (modified) return false;
  KeyCode k = WebKeyCode(code);
  if (k == KeyCode::None) return false;
  if (!repeat) {
    InputEvent ev;
    ev.type = down ? InputEventType::KeyDown : InputEventType::KeyUp;
    ev.key = k;
    world_->GetSystem<InputSystem>().Feed(ev);
  }
  return true;
}

void WebDriver::OnMouse(int type, int button, float clientX, float clientY) {
  InputEvent ev;
  ev.position = WebToPixels(layout_, clientX - canvasLeft_, clientY - canvasTop_);
  if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
    ev.type = InputEventType::PointerMove;
  } else {
    bool down = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
    if (button == 0) {
      ev.type = down ? InputEventType::PointerDown : InputEventType::PointerUp;
    } else {
      ev.type = down ? InputEventType::KeyDown : InputEventType::KeyUp;
      ev.key = button == 2 ? KeyCode::Mouse1 : KeyCode::Mouse2;  // DOM: 1 is the middle button, 2 the right
    }
  }
  world_->GetSystem<InputSystem>().Feed(ev);
}

void WebDriver::OnTouch(int type, int id, float clientX, float clientY) {
  InputEvent ev;
  ev.type = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? InputEventType::TouchDown
            : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? InputEventType::TouchMove
                                                 : InputEventType::TouchUp;  // end and cancel
  ev.touchId = id & 0x7fffffff;
  ev.position = WebToPixels(layout_, clientX - canvasLeft_, clientY - canvasTop_);
  world_->GetSystem<InputSystem>().Feed(ev);
}

}  // namespace sm
