// Showing a finished frame on the default framebuffer. On desktop GL the multisampled frame is averaged into the
// window by a full-screen draw of our own instead of glBlitFramebuffer: a software driver serves blits with
// shaders of its own, compiled on first use for every source and destination format, and those two blits (resolve,
// then copy to the window's format) cost more on the first frame than drawing it. The resolved copy that
// ReadPixels returns is made when it is asked for. OpenGL ES 3.0 has no multisampled textures, so there the frame
// is resolved and copied by blits as before.
#include "platform/render/gl/gl_renderer_internal.h"

namespace sm {

using namespace gl;

namespace {

// The vertex stage is the background's full-screen triangle.
const char* const PRESENT_SOURCE = R"GLSL(
#ifdef VERTEX
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
#ifdef MULTISAMPLE
uniform sampler2DMS uFrame;
uniform int uSamples;
#else
uniform sampler2D uFrame;
#endif
out vec4 fragColor;
void main() {
  ivec2 p = ivec2(gl_FragCoord.xy);
#ifdef MULTISAMPLE
  // The plain average of the samples, summed in sample order: what a box-filter resolve gives.
  vec4 sum = vec4(0.0);
  for (int i = 0; i < uSamples; ++i) sum += texelFetch(uFrame, p, i);
  fragColor = sum * (1.0 / float(uSamples));
#else
  fragColor = texelFetch(uFrame, p, 0);
#endif
}
#endif
)GLSL";

}  // namespace

bool GlRenderer::Impl::DrawsPresent() const {
  return SM_GL_MULTISAMPLE_TEXTURES && settings.dialect == GlslDialect::Desktop330;
}

bool GlRenderer::Impl::PresentFrame(std::string& error) {
  bool multisample = samples > 0;
  Program& p = multisample ? presentMs : presentSingle;
  // Built at first use: a frame needs only one of the two, and the first frame is the one that waits for it.
  if (!p.id()) {
    std::string source = std::string(multisample ? "#define MULTISAMPLE\n" : "") + PRESENT_SOURCE;
    if (!p.Build(multisample ? "present (multisampled)" : "present", source, settings.dialect, error)) return false;
    p.Use();
    glUniform1i(p.Uniform("uFrame"), PRESENT_UNIT);
    if (multisample) presentSamplesU = p.Uniform("uSamples");
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  p.Use();
  if (multisample) glUniform1i(presentSamplesU, samples);
  glActiveTexture(GL_TEXTURE0 + PRESENT_UNIT);
#if SM_GL_MULTISAMPLE_TEXTURES
  glBindTexture(multisample ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D, multisample ? msaaColor : resolveColor);
#else
  glBindTexture(GL_TEXTURE_2D, resolveColor);
#endif
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.drawCalls;
  glBindVertexArray(0);
  return true;
}

void GlRenderer::Impl::Resolve() {
  if (!samples || resolvedFrame == frame) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo);
  glBlitFramebuffer(0, 0, fboWidth, fboHeight, 0, 0, fboWidth, fboHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  resolvedFrame = frame;
}

}  // namespace sm
