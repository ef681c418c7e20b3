// Drawing of vector shapes, line renderers, particles, sprites and text blocks (world and UI share the text
// path).
#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/transform.h"
#include "platform/render/gl/gl_renderer_internal.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderer.h"
#include "platform/render/shapes.h"
#include "platform/render/text.h"

namespace sm {

using namespace gl;

namespace {

// Turns vector shapes, line strips, particles, sprites and text into triangles in the shared
// `verts` buffer and streams them to the GPU. A draw clears `verts`, fills it, selects a program
// with its uniforms, then calls DrawStream, so nothing may refill the buffer in between. Sphere,
// torus and cone shapes bypass the buffer and go through DrawLitColor as meshes. SetupCamera must
// have set the camera vectors first, and DrawTransparent, which hands over the world items one by
// one, needs the normal blend function back after each.
float MeanScale(const Transform* t) {
  Vec3 s = glm::abs(t->lossyScale());
  return (s.x + s.y + s.z) / 3.0f;
}

}  // namespace

// Flat kinds push one quad and fill `sp`; solid kinds draw a mesh at once and leave `verts` empty.
// A shape of no size leaves the switch by `break`, not `return`, so the blend and depth state
// changed at the top is still put back.
void GlRenderer::Impl::DrawShape(ShapeRenderer& s) {
  const Transform* t = s.transform();
  Mat4 M = t->localToWorldMatrix();
  if (s.blendMode == ShapeBlend::Additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  if (!s.depthTest) glDisable(GL_DEPTH_TEST);
  verts.clear();
  SdfParams sp;
  sp.color = s.color.ToVec4();

  // A planar quad in the shape's plane (or facing the camera) reaching `ex`, `ey` from the centre.
  auto planar = [&](float ex, float ey) {
    Vec3 c, ax, ay;
    if (s.billboard) {
      Vec3 sc = t->lossyScale();
      c = t->position();
      ax = camRight * sc.x;
      ay = camUp * sc.y;
    } else {
      c = Vec3(M[3]);
      ax = Vec3(M[0]);
      ay = Vec3(M[1]);
    }
    // Corner coordinates stay in unscaled shape units while the axes carry the scale, so the radii
    // and half sizes in `sp` are given unscaled too.
    PushQuad(c - ax * ex - ay * ey, c + ax * ex - ay * ey, c + ax * ex + ay * ey, c - ax * ex + ay * ey,
             {-ex, -ey}, {ex, -ey}, {ex, ey}, {-ex, ey}, Vec4(1));
  };

  switch (s.kind()) {
    case ShapeKind::Disc: {
      auto& d = static_cast<DiscShape&>(s);
      bool ring = d.type == DiscType::Ring;
      // A ring's thickness straddles its radius: radius 1 and thickness 0.2 reach 1.1, and the
      // quad then extends to 1.1 * 1.06 + 0.02 = 1.186 to leave room for the edge.
      float r = std::abs(d.radius) + (ring ? std::abs(d.thickness) * 0.5f : 0.0f);
      // A ring of no thickness is nothing (a finished blip), not an anti-aliased hairline.
      if (r <= 0 || (ring && d.thickness <= 0)) break;
      float e = r * 1.06f + 0.02f;
      planar(e, e);
      sp.kind = 0;
      sp.p0 = {d.radius, d.thickness, d.angRadiansStart, d.angRadiansEnd};
      sp.p1 = {d.dashed ? 1.0f : 0.0f, d.dashSize, d.dashSpacing, d.dashOffset};
      sp.p2 = {ring ? 1.0f : 0.0f, 0, 0, 0};
      break;
    }
    case ShapeKind::Rectangle: {
      auto& rc = static_cast<RectangleShape&>(s);
      float hw = std::abs(rc.width) * 0.5f, hh = std::abs(rc.height) * 0.5f;
      if (hw <= 0 || hh <= 0) break;
      float m = std::max(hw, hh) * 0.04f + 0.02f;
      planar(hw + m, hh + m);
      sp.kind = 1;
      sp.p0 = {hw, hh, std::max(0.0f, rc.cornerRadius), rc.thickness};
      sp.p1 = {rc.type == RectangleType::Border ? 1.0f : 0.0f, rc.useFill ? 1.0f : 0.0f,
               rc.fillAngle * DEG2RAD, 0};
      sp.color2 = rc.fillStart.ToVec4();
      sp.color3 = rc.fillEnd.ToVec4();
      break;
    }
    case ShapeKind::Line: {
      auto& l = static_cast<LineShape&>(s);
      Vec3 a = Vec3(M * Vec4(l.start, 1)), b = Vec3(M * Vec4(l.end, 1));
      // The endpoints are already in world space, so thickness and dash lengths follow by the mean
      // axis scale: scales 1, 2 and 3 give a factor of 2.
      float k = MeanScale(t);
      float th = std::abs(l.thickness) * k;
      if (th <= 0) break;
      float len = glm::length(b - a);
      Vec3 dir = len > 1e-6f ? (b - a) / len : camRight;
      Vec3 viewDir = math::SafeNormalize((a + b) * 0.5f - camPos);
      // Turns the quad about the line to face the camera. Seen end on, the cross product vanishes
      // and the camera's up stands in.
      Vec3 side = glm::cross(dir, viewDir);
      float sl = glm::length(side);
      side = sl > 1e-4f ? side / sl : camUp;
      float h = th * 0.5f + th * 0.35f + 0.01f;
      // The quad overshoots the line on every side: a thickness of 0.2 gives h = 0.1 + 0.07 + 0.01
      // = 0.18. The first coordinate runs from -h to len + h, so 0 and len mark the endpoints.
      PushQuad(a - dir * h - side * h, b + dir * h - side * h, b + dir * h + side * h, a - dir * h + side * h,
               {-h, -h}, {len + h, -h}, {len + h, h}, {-h, h}, Vec4(1));
      sp.kind = 2;
      sp.p0 = {len, th, l.roundCaps ? 1.0f : 0.0f, 0};
      sp.p1 = {l.dashed ? 1.0f : 0.0f, l.dashSize * k, l.dashSpacing * k, l.dashOffset};
      break;
    }
    case ShapeKind::Sphere: {
      auto& sph = static_cast<SphereShape&>(s);
      // The sphere mesh has diameter 1, hence twice the radius. An alpha below 1 selects the glass
      // path, which draws the back faces too.
      if (GpuMesh* gm = Upload(*SharedMesh(MeshKind::Sphere)))
        DrawLitColor(*gm, M * glm::scale(Mat4(1), Vec3(2 * sph.radius)), sp.color, 0.4f, s.color.a < 1);
      break;
    }
    case ShapeKind::Torus: {
      auto& tor = static_cast<TorusShape&>(s);
      TorusMesh& tm = tori[&tor];
      // Each torus shape keeps its own mesh, rebuilt only when its radius or thickness differs
      // from the values it was built with.
      if (tm.radius != tor.radius || tm.thickness != tor.thickness) {
        BuildTorusInto(tm.mesh, tor.radius, tor.thickness * 0.5f);
        tm.radius = tor.radius;
        tm.thickness = tor.thickness;
      }
      if (GpuMesh* gm = Upload(tm.mesh)) DrawLitColor(*gm, M, sp.color, 0.4f, s.color.a < 1);
      break;
    }
    case ShapeKind::Cone: {
      auto& cone = static_cast<ConeShape&>(s);
      if (GpuMesh* gm = Upload(unitCone))
        DrawLitColor(*gm, M * glm::scale(Mat4(1), Vec3(cone.radius, cone.radius, cone.length)), sp.color,
                     0.4f, s.color.a < 1);
      break;
    }
  }
  if (!verts.empty()) {
    UseSdf(viewProj);
    SetSdf(sp);
    DrawStream(verts.data(), verts.size());
  }
  // DrawTransparent sets the blend function once before its loop, so an additive shape would
  // otherwise brighten the items after it.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_DEPTH_TEST);
}

void GlRenderer::Impl::DrawLineRenderer(LineRenderer& l) {
  int n = l.positionCount();
  if (n < 2) return;
  // A loop visits its first point again at the end: 4 points give 5 stops, and stop 4 wraps to
  // point 0. Both visits use the same neighbours, so the strip's direction matches at the joint.
  int count = l.loop ? n + 1 : n;
  lineLengths.resize(size_t(count));
  lineLengths[0] = 0;
  for (int i = 1; i < count; ++i)
    lineLengths[size_t(i)] =
        lineLengths[size_t(i - 1)] + glm::length(l.WorldPoint(i % n) - l.WorldPoint(i - 1));
  // Keeps the division below finite when all points coincide.
  float total = std::max(lineLengths[size_t(count - 1)], 1e-6f);
  Vec4 tint = l.sharedMaterial()->color().ToVec4();
  verts.clear();
  Vec3 prevL(0), prevR(0);
  Vec4 prevC(0);
  for (int i = 0; i < count; ++i) {
    Vec3 p = l.WorldPoint(i % n);
    int ia = l.loop ? (i - 1 + n) % n : std::max(i - 1, 0);
    int ib = l.loop ? (i + 1) % n : std::min(i + 1, n - 1);
    Vec3 tangent = math::SafeNormalize(l.WorldPoint(ib) - l.WorldPoint(ia));
    Vec3 side = math::SafeNormalize(glm::cross(tangent, math::SafeNormalize(p - camPos)));
    float f = lineLengths[size_t(i)] / total;
    float w = math::LerpUnclamped(l.startWidth, l.endWidth, f) * 0.5f;
    Vec4 c = l.colorGradient.Evaluate(f).ToVec4() * tint;
    Vec3 L = p - side * w, R = p + side * w;
    if (i > 0) {
      verts.push_back({prevL, {0, 0}, prevC});
      verts.push_back({L, {0, 0}, c});
      verts.push_back({R, {0, 0}, c});
      verts.push_back({prevL, {0, 0}, prevC});
      verts.push_back({R, {0, 0}, c});
      verts.push_back({prevR, {0, 0}, prevC});
    }
    // Round caps: a half fan around each end, in the plane of the strip.
    if (l.numCapVertices > 0 && !l.loop && (i == 0 || i == count - 1)) {
      Vec3 out = i == 0 ? -tangent : tangent;
      // The half turn is cut into numCapVertices + 1 triangles, so 3 cap vertices give four slices
      // of 45 degrees.
      int k = l.numCapVertices + 1;
      for (int j = 0; j < k; ++j) {
        float a0 = PI * float(j) / float(k), a1 = PI * float(j + 1) / float(k);
        Vec3 q0 = p + (side * std::cos(a0) + out * std::sin(a0)) * w;
        Vec3 q1 = p + (side * std::cos(a1) + out * std::sin(a1)) * w;
        verts.push_back({p, {0, 0}, c});
        verts.push_back({q0, {0, 0}, c});
        verts.push_back({q1, {0, 0}, c});
      }
    }
    prevL = L;
    prevR = R;
    prevC = c;
  }
  particle.Use();
  glUniform1i(particleU.mode, 1);
  DrawStream(verts.data(), verts.size());
}

void GlRenderer::Impl::DrawParticles(ParticleSystem& ps) {
  const ParticleBuffer& b = ps.particles();
  bool confetti = ps.renderMode == ParticleRenderMode::Confetti;
  verts.clear();
  for (size_t i = 0; i < b.count; ++i) {
    Vec3 c = b.position[i];
    float h = b.size[i] * 0.5f;
    Vec4 col = b.color[i].ToVec4();
    Vec3 ax = camRight * h, ay = camUp * h;
    if (confetti) {
      float cr = std::cos(b.rotation[i]), sr = std::sin(b.rotation[i]);
      float flip = std::cos(b.flutter[i]);
      ax = (camRight * cr + camUp * sr) * h;
      // The cosine of the flutter angle fakes a tumbling piece by squashing its height and dimming
      // it. At 1 the height factor is 0.6 and the shade 1; at 0 they are 0.12 and 0.78; at -1 the
      // height is 0.6 again but the shade 0.56, so the two sides look different.
      ay = (-camRight * sr + camUp * cr) * (h * 0.6f * (0.2f + 0.8f * std::abs(flip)));
      float shade = 0.78f + 0.22f * flip;
      col = Vec4(Vec3(col) * shade, col.a);
    }
    PushQuad(c - ax - ay, c + ax - ay, c + ax + ay, c - ax + ay, {-1, -1}, {1, -1}, {1, 1}, {-1, 1}, col);
  }
  particle.Use();
  glUniform1i(particleU.mode, confetti ? 1 : 0);
  DrawStream(verts.data(), verts.size());
}

void GlRenderer::Impl::DrawSprite(Renderer& r) {
  auto& sr = static_cast<SpriteRenderer&>(r);
  float hw = std::abs(sr.size.x) * 0.5f, hh = std::abs(sr.size.y) * 0.5f;
  if (hw <= 0 || hh <= 0) return;
  Mat4 M = r.transform()->localToWorldMatrix();
  Vec3 c(M[3]), ax(M[0]), ay(M[1]);
  float m = std::max(hw, hh) * 0.04f + 0.01f;
  float ex = hw + m, ey = hh + m;
  verts.clear();
  PushQuad(c - ax * ex - ay * ey, c + ax * ex - ay * ey, c + ax * ex + ay * ey, c - ax * ex + ay * ey,
           {-ex, -ey}, {ex, -ey}, {ex, ey}, {-ex, ey}, Vec4(1));
  SdfParams sp;
  sp.kind = 4;
  sp.color = Mul(sr.color, r.sharedMaterial()->color());
  sp.p0 = {hw, hh, sr.cornerRadius, 0};
  // Same parameter layout as the UI images in DrawUi: no fill method, a fill amount of 1 and a
  // white `color3` give the whole shape without a gradient.
  sp.p1 = {float(int(sr.shape)), 0, 1, 0};
  sp.color3 = Vec4(1);
  UseSdf(viewProj);
  SetSdf(sp);
  DrawStream(verts.data(), verts.size());
}

// The layout works in ems, so box, wrap width and spacing are divided by a size here and `P`
// multiplies the glyph corners back. With 40 units per em, a box 200 wide is 5 em, and a glyph
// corner at 2.5 em lands at 100. Callers pass a wrap width of 0 for unwrapped text.
void GlRenderer::Impl::DrawTextBlock(const Text& t, const Mat4& toWorld, float unitsPerEm, Vec2 boxMin,
                                     Vec2 boxSize, float wrapWidth, Vec4 color, const Mat4& vp) {
  if (t.text.empty() || unitsPerEm <= 0 || color.a <= 0) return;
  TextLayoutSettings ls;
  ls.bold = t.bold;
  ls.alignment = t.alignment;
  ls.lineSpacing = t.lineSpacing;
  ls.characterSpacing = t.fontSize > 0 ? t.characterSpacing / t.fontSize : 0;
  ls.wrapWidth = wrapWidth / unitsPerEm;
  ls.boxMin = boxMin / unitsPerEm;
  ls.boxSize = boxSize / unitsPerEm;
  LayoutText(font, t.text, ls, glyphs);
  UploadFont();  // new glyphs may have been rasterised by the layout
  verts.clear();
  auto P = [&](float x, float y) { return Vec3(toWorld * Vec4(x * unitsPerEm, y * unitsPerEm, 0, 1)); };
  for (const GlyphQuad& q : glyphs)
    PushQuad(P(q.p0.x, q.p0.y), P(q.p1.x, q.p0.y), P(q.p1.x, q.p1.y), P(q.p0.x, q.p1.y), q.uv0,
             {q.uv1.x, q.uv0.y}, q.uv1, {q.uv0.x, q.uv1.y}, Vec4(1));
  if (verts.empty()) return;
  float outlineEm = t.fontSize > 0 ? std::max(0.0f, t.outlineWidth) / t.fontSize : 0;
  // Converts the outline from ems to atlas pixels, then to a share of the distance field's full
  // range, which spans the spread on both sides of the edge. The cap keeps it inside that range.
  float outline = std::min(outlineEm * float(FontAtlas::PIXEL_SIZE) / float(2 * FontAtlas::SPREAD_PX), 0.45f);
  text.Use();
  // World and UI text share this program with different matrices, so the matrix is set for each
  // block.
  glUniformMatrix4fv(textU.viewProj, 1, GL_FALSE, &vp[0][0]);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, fontTexture);
  glUniform1i(textU.atlas, 0);
  glUniform4fv(textU.color, 1, &color[0]);
  Vec4 oc = t.outlineColor.ToVec4();
  oc.a *= color.a;  // the outline fades with the text
  glUniform4fv(textU.outline, 1, &oc[0]);
  glUniform1f(textU.outlineWidth, outline);
  glUniform1f(textU.edge, FontAtlas::EDGE);
  DrawStream(verts.data(), verts.size());
}

}  // namespace sm
