#pragma once
/// The OpenGL backend: a world system whose Render() draws the world's render scene into the current GL
/// context.
///
/// The driver creates the window and context, calls Init() with the context current, tells the renderer the
/// drawable size in pixels, and calls Shutdown() before the context goes away. Each Render (step 7 of the
/// frame) draws: background gradient, opaque meshes, blob shadows, then transparent things back to front
/// (glass, shapes, lines, particles, world texts, sprites), then every canvas. The frame is drawn
/// multisampled into an offscreen target and shown on the default framebuffer (desktop GL: a full-screen draw
/// averaging the samples; ES: a resolve and a copy by blits); ReadPixels reads the resolved frame, the same
/// pixels (screenshots).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/system.h"
#include "platform/render/gl/gl_program.h"

namespace sm {

class World;

struct GlRendererSettings {
  std::filesystem::path contentDir;  // fonts: contentDir/fonts, else the system's DejaVu folder
  int msaaSamples = 4;  // 0 or 1: no multisampling (RenderSettings.msaaSamples overrides when set)
  gl::GlslDialect dialect = gl::GlslDialect::Desktop330;
  bool presentToDefaultFramebuffer = true;  // copy each frame to framebuffer 0 (off for pure offscreen use)
};

struct GlFrameStats {
  int drawCalls = 0;
  int triangles = 0;
};

class GlRenderer final : public WorldSystem {
 public:
  explicit GlRenderer(World& world);
  ~GlRenderer() override;

  /// Makes buffers and the glyph atlas. The GL context must be current. False with `error` when the fonts cannot
  /// be found. Shader programs are built by the first frame that draws with them: see error().
  [[nodiscard]] bool Init(const GlRendererSettings& settings, std::string& error);
  /// Why a shader program did not build (empty while all is well): what needs it is not drawn from then on, and
  /// drivers end the run with this message after the frame.
  [[nodiscard]] const std::string& error() const;
  [[nodiscard]] bool ready() const;
  /// Size of the drawable in pixels; offscreen targets follow it at the next frame.
  void SetTargetSize(int width, int height);
  [[nodiscard]] int targetWidth() const;
  [[nodiscard]] int targetHeight() const;

  /// Draws the frame (nothing before Init or after Shutdown).
  void Render() override;
  /// The last frame drawn as RGBA bytes, top row first. False before the first frame.
  [[nodiscard]] bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;
  [[nodiscard]] GlFrameStats stats() const;
  /// Deletes every GL object; call with the context still current. Idempotent.
  void Shutdown();

  struct Impl;

 private:
  World& world_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sm
