// Shape images in the UI pass: the shape's outline is built on the CPU (a circle, or a polygon with its
// rounded corners already tessellated) and its exact signed distance is evaluated per pixel, so that the edge, the
// stroke, the soft fall-off and the outline are all measured in canvas units and anti-aliased by the distance's
// screen-space derivative, whatever the scale.
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/transform.h"
#include "platform/render/gl/gl_renderer_internal.h"
#include "platform/render/ui/shape_image.h"
#include "platform/render/ui/rect_transform.h"

namespace sm {

using namespace gl;

namespace {

// Must equal the array sizes of uStopColors and uStopTimes in the shader below, which are written
// there as plain 8s.
constexpr int MAX_STOPS = 8;

// Polygon() keeps the smallest squared distance to an edge and flips the sign at each edge
// crossing, so winding does not matter and a single square root is enough; its cost grows with the
// point count for every pixel. uPoints holds at most 64 * 2 = 128 points. A stroke turns the shape
// into a band inside its edge: width 4 at d = -1 gives abs(-1 + 2) - 2 = -1, still covered, while
// d = -5 gives 1, outside. The outline colour is likewise laid inwards, from d = 0 to
// -uOutlineWidth.
const char* const SHAPE_IMAGE = R"GLSL(
#ifdef VERTEX
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vLocal;
void main() {
  vLocal = aLocal;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
#endif
#ifdef FRAGMENT
in vec2 vLocal;
uniform vec4 uColor;
uniform vec4 uPoints[64];     // two outline points per entry
uniform int uCount;
uniform vec4 uCircle;         // centre, radius, 1 when the outline is a circle
uniform vec4 uShape;          // half width, half height, stroke width, fall-off
uniform vec4 uOutlineColor;
uniform float uOutlineWidth;
uniform vec4 uFill;           // method, amount, origin, clockwise
uniform vec4 uGradient;       // type (0 none, 1 linear, 2 radial), rotation (radians), fixed steps
uniform vec4 uStopColors[8];
uniform float uStopTimes[8];
uniform int uStopCount;
out vec4 fragColor;
const float TAU = 6.28318530718;

vec2 Pt(int i) {
  vec4 q = uPoints[i / 2];
  return (i - (i / 2) * 2) == 0 ? q.xy : q.zw;
}

float Polygon(vec2 p) {
  vec2 v0 = Pt(0);
  float d = dot(p - v0, p - v0);
  float s = 1.0;
  vec2 vj = Pt(uCount - 1);
  for (int i = 0; i < uCount; ++i) {
    vec2 vi = Pt(i);
    vec2 e = vj - vi;
    vec2 w = p - vi;
    vec2 b = w - e * clamp(dot(w, e) / max(dot(e, e), 1e-12), 0.0, 1.0);
    d = min(d, dot(b, b));
    bool c1 = p.y >= vi.y;
    bool c2 = p.y < vj.y;
    bool c3 = e.x * w.y > e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    vj = vi;
  }
  return s * sqrt(d);
}

vec4 GradientAt(float t) {
  if (uStopCount <= 0) return vec4(1.0);
  if (t <= uStopTimes[0]) return uStopColors[0];
  for (int i = 1; i < uStopCount; ++i) {
    if (t <= uStopTimes[i]) {
      if (uGradient.z > 0.5) return uStopColors[i];
      float a = uStopTimes[i - 1];
      float b = uStopTimes[i];
      return mix(uStopColors[i - 1], uStopColors[i], b > a ? (t - a) / (b - a) : 1.0);
    }
  }
  return uStopColors[uStopCount - 1];
}

void main() {
  vec2 p = vLocal;
  vec2 h = max(uShape.xy, vec2(1e-4));
  float d = uCircle.w > 0.5 ? length(p - uCircle.xy) - uCircle.z : Polygon(p);
  if (uShape.z > 0.0) d = abs(d + uShape.z * 0.5) - uShape.z * 0.5;

  float fill = clamp(uFill.y, 0.0, 1.0);
  if (fill < 0.9999) {
    int method = int(uFill.x + 0.5);
    int origin = int(uFill.z + 0.5);
    vec2 n = (p / h) * 0.5 + 0.5;
    float f;
    if (method == 0) f = origin == 1 ? 1.0 - n.x : n.x;
    else if (method == 1) f = origin == 1 ? 1.0 - n.y : n.y;
    else {
      float start = origin == 0 ? 1.5707963 : (origin == 1 ? 0.0 : (origin == 2 ? -1.5707963 : 3.14159265));
      float a = atan(p.y, p.x);
      f = (uFill.w > 0.5 ? mod(start - a, TAU) : mod(a - start, TAU)) / TAU;
    }
    if (f > fill) discard;
  }

  float aa = max(fwidth(d), 1e-5);
  float soft = max(uShape.w, aa);
  float cover = clamp(0.5 - d / soft, 0.0, 1.0);

  vec4 col = uColor;
  if (uGradient.x > 0.5) {
    float t;
    if (uGradient.x < 1.5) {
      vec2 dir = vec2(cos(uGradient.y), sin(uGradient.y));
      float ext = abs(dir.x) * h.x + abs(dir.y) * h.y;
      t = dot(p, dir) / max(ext, 1e-4) * 0.5 + 0.5;
    } else {
      t = length(p / h);
    }
    col *= GradientAt(clamp(t, 0.0, 1.0));
  }
  if (uOutlineWidth > 0.0) {
    float inner = clamp(0.5 - (d + uOutlineWidth) / aa, 0.0, 1.0);
    col = mix(vec4(uOutlineColor.rgb, uOutlineColor.a * uColor.a), col, inner);
  }
  fragColor = vec4(col.rgb, col.a * cover);
}
#endif
)GLSL";

/// The gradient as at most MAX_STOPS stops (every colour and alpha key time, evaluated), for the shader to
/// interpolate between.
int GradientStops(const Gradient& g, std::array<Vec4, MAX_STOPS>& colours, std::array<float, MAX_STOPS>& times) {
  // Room for 16 colour and 16 alpha keys; the bounds checks below drop whatever exceeds the 32
  // slots.
  std::array<float, 2 * 16> all{};
  int n = 0;
  for (const auto& k : g.colorKeys)
    if (n < int(all.size())) all[size_t(n++)] = math::Clamp01(k.time);
  for (const auto& k : g.alphaKeys)
    if (n < int(all.size())) all[size_t(n++)] = math::Clamp01(k.time);
  // std::unique removes only neighbouring duplicates, so the times must be sorted first. Colour
  // keys at 0 and 1 with alpha keys at 0, 0.5 and 1 become the three stops 0, 0.5, 1.
  std::sort(all.begin(), all.begin() + n);
  n = int(std::unique(all.begin(), all.begin() + n) - all.begin());
  if (n == 0) return 0;
  if (n > MAX_STOPS) {
    // More keys than the shader holds: even samples keep the overall look.
    n = MAX_STOPS;
    // With n = 8 the samples sit at 0, 1/7, 2/7 and so on up to 1, so both ends of the gradient
    // are kept.
    for (int i = 0; i < n; ++i) all[size_t(i)] = float(i) / float(n - 1);
  }
  for (int i = 0; i < n; ++i) {
    times[size_t(i)] = all[size_t(i)];
    // Evaluating at every merged time gives each stop both colour and alpha, even where only one
    // of them has a key.
    colours[size_t(i)] = g.Evaluate(all[size_t(i)]).ToVec4();
  }
  return n;
}

}  // namespace

bool GlRenderer::Impl::BuildShapeImageProgram(std::string& why) {
  if (!shapeImage.Build("shape image", SHAPE_IMAGE, settings.dialect, why)) return false;
  const Program& p = shapeImage;
  // Filled by position in the order ShapeImageUniforms declares its fields. All are GLint, so a
  // swapped pair would compile and send values to the wrong uniform.
  procU = {p.Uniform("uViewProj"),    p.Uniform("uColor"),        p.Uniform("uPoints"),
           p.Uniform("uCount"),       p.Uniform("uCircle"),       p.Uniform("uShape"),
           p.Uniform("uOutlineColor"), p.Uniform("uOutlineWidth"), p.Uniform("uFill"),
           p.Uniform("uGradient"),    p.Uniform("uStopColors"),   p.Uniform("uStopTimes"),
           p.Uniform("uStopCount")};
  return true;
}

void GlRenderer::Impl::DrawShapeImage(const ShapeImageBase& img, const Mat4& M, Vec4 color) {
  const RectTransform* rt = img.rectTransform();
  const UiRect r = rt ? rt->rect() : UiRect{};
  const Vec2 h(r.width * 0.5f, r.height * 0.5f);
  if (h.x <= 0 || h.y <= 0 || img.fillAmount <= 0 || img.drawShape == DrawShape::None) return;

  ShapeOutline outline;
  img.BuildOutline(h, outline);
  // Fewer than three points enclose no area, and the bounds code below reads points[0].
  if (!outline.isCircle && outline.count < 3) return;
  if (outline.isCircle && outline.radius <= 0) return;

  // The quad covers the outline's bounds plus the soft edge and a margin for the anti-aliasing.
  Vec2 lo, hi;
  if (outline.isCircle) {
    lo = outline.centre - Vec2(outline.radius);
    hi = outline.centre + Vec2(outline.radius);
  } else {
    lo = hi = outline.points[0];
    for (int i = 1; i < outline.count; ++i) {
      lo = glm::min(lo, outline.points[size_t(i)]);
      hi = glm::max(hi, outline.points[size_t(i)]);
    }
  }
  const float falloff = std::max(img.falloffDistance, 0.0f);
  // Coverage reaches zero half a fall-off outside the edge, so a fall-off of 10 needs 5 units,
  // plus 2 for anti-aliasing. A smaller pad would cut the soft edge off straight at the quad.
  const float pad = falloff * 0.5f + 2;
  lo -= Vec2(pad);
  hi += Vec2(pad);

  const Vec3 o(M[3]), ax(M[0]), ay(M[1]);
  const Vec2 c = r.center();
  // Outline coordinates are relative to the rect's centre, so the centre is added before the
  // matrix axes apply; the quad then follows the element's rotation and scale.
  auto at = [&](Vec2 l) { return o + ax * (c.x + l.x) + ay * (c.y + l.y); };
  verts.clear();
  // The local coordinates stay unscaled, which keeps the shader's distances in canvas units.
  PushQuad(at(lo), at({hi.x, lo.y}), at(hi), at({lo.x, hi.y}), lo, {hi.x, lo.y}, hi, {lo.x, hi.y}, Vec4(1));

  // Has to precede the glUniform calls, which write to the program in use, and DrawStream, which
  // expects its program bound.
  shapeImage.Use();
  glUniformMatrix4fv(procU.viewProj, 1, GL_FALSE, &uiProj[0][0]);
  glUniform4fv(procU.color, 1, &color[0]);
  // Two points share each vec4, so 5 points send (5 + 1) / 2 = 3 entries; the shader stops at
  // uCount and never reads the spare half.
  if (!outline.isCircle) glUniform4fv(procU.points, (outline.count + 1) / 2, &outline.points[0].x);
  glUniform1i(procU.count, outline.isCircle ? 0 : outline.count);
  glUniform4f(procU.circle, outline.centre.x, outline.centre.y, outline.radius, outline.isCircle ? 1.0f : 0.0f);
  glUniform4f(procU.shape, h.x, h.y, std::max(img.strokeWidth, 0.0f), falloff);
  Vec4 oc = img.outlineColor.ToVec4();
  glUniform4fv(procU.outlineColor, 1, &oc[0]);
  glUniform1f(procU.outlineWidth, std::max(img.outlineWidth, 0.0f));
  // The shader compares these as numbers: method 0 fills along x, 1 along y, and anything else
  // sweeps around the centre.
  glUniform4f(procU.fill, float(int(img.fillMethod)), img.fillAmount, float(img.fillOrigin),
              img.fillClockwise ? 1.0f : 0.0f);
  if (const GradientEffect* g = img.gradientEffectOrNull()) {
    std::array<Vec4, MAX_STOPS> colours{};
    std::array<float, MAX_STOPS> times{};
    const int n = GradientStops(g->gradient, colours, times);
    glUniform4f(procU.gradient, g->gradientType == GradientType::Radial ? 2.0f : 1.0f, g->rotation * DEG2RAD,
                g->gradient.mode == GradientMode::Fixed ? 1.0f : 0.0f, 0);
    // Whole arrays are sent, with unused slots zeroed; uStopCount limits what the shader reads.
    glUniform4fv(procU.stopColors, MAX_STOPS, &colours[0][0]);
    glUniform1fv(procU.stopTimes, MAX_STOPS, times.data());
    glUniform1i(procU.stopCount, n);
  } else {
    // Uniforms keep their values between draws, so without this reset an image with no gradient
    // would take on the previous one's.
    glUniform4f(procU.gradient, 0, 0, 0, 0);
    glUniform1i(procU.stopCount, 0);
  }
  DrawStream(verts.data(), verts.size());
}

}  // namespace sm
