// The UI part of a frame: every canvas's elements in draw order, in screen pixels.
#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/transform.h"
#include "platform/render/gl/gl_renderer_internal.h"
#include "platform/render/render_scene.h"
#include "platform/render/text.h"
#include "platform/render/ui/canvas.h"
#include "platform/render/ui/graphic.h"
#include "platform/render/ui/joystick_graphic.h"
#include "platform/render/ui/shape_image.h"
#include "platform/render/ui/rect_transform.h"

namespace sm {

using namespace gl;

namespace {

// Draws the UI elements in list order with depth testing off, so a later element covers an earlier
// one. Each element's colour is combined with its tint and the item's alpha, then its kind picks
// the path: images and joysticks stream quads to the SDF program, text goes through DrawTextBlock
// and shape images through DrawShapeImage. All of them project with `uiProj`, which is set before
// the loop. RectOf gives an empty rectangle to a graphic without a RectTransform, so an image
// without one draws nothing.
UiRect RectOf(const Graphic& g) {
  const RectTransform* r = g.rectTransform();
  return r ? r->rect() : UiRect{};
}

}  // namespace

void GlRenderer::Impl::DrawUi(RenderScene& scene) {
  const auto& items = scene.uiDrawList();
  // Nothing is drawn unless all three programs are ready, so the cases below need no checks of
  // their own.
  if (items.empty() || !NeedPrograms(PROGRAM_SDF | PROGRAM_TEXT | PROGRAM_SHAPE_IMAGE)) return;
  // UI world units are the input model's screen pixels; they are mapped onto whatever the target size is.
  Vec2 screen = scene.screenSize();
  // The origin is the lower left corner with y up. The wide depth range keeps elements with a z
  // offset or tilt from being clipped.
  uiProj = glm::ortho(0.0f, screen.x, 0.0f, screen.y, -1e5f, 1e5f);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

  for (const UiDrawItem& item : items) {
    Graphic& g = *item.graphic;
    Vec4 color = Mul(g.color, g.tint());
    color.a *= item.alpha;
    // 0.002 is about half a step of an 8-bit channel. The shadow and outline alphas are multiplied
    // by this one, so skipping the element loses nothing visible.
    if (color.a <= 0.002f) continue;
    Mat4 M = g.transform()->localToWorldMatrix();
    Vec3 o(M[3]), ax(M[0]), ay(M[1]);
    // Corner coordinates count from the quad's centre in the element's own units; the axes bring
    // in the canvas scale.
    auto quad = [&](Vec2 centre, float ex, float ey) {
      Vec3 c = o + ax * centre.x + ay * centre.y;
      PushQuad(c - ax * ex - ay * ey, c + ax * ex - ay * ey, c + ax * ex + ay * ey, c - ax * ex + ay * ey,
               {-ex, -ey}, {ex, -ey}, {ex, ey}, {-ex, ey}, Vec4(1));
    };
    switch (g.kind()) {
      case GraphicKind::Image: {
        auto& img = static_cast<Image&>(g);
        UiRect r = RectOf(img);
        float hw = r.width * 0.5f, hh = r.height * 0.5f;
        if (hw <= 0 || hh <= 0 || img.fillAmount <= 0) break;
        SdfParams sp;
        sp.kind = 4;
        // Shared by the shadow and the body, so a partly filled image casts a partly filled
        // shadow.
        sp.p1 = {float(int(img.sprite)), float(int(img.fillMethod)), img.fillAmount, float(img.fillOrigin)};
        UseSdf(uiProj);
        // The shadow goes first to lie beneath the body. Its quad grows by the blur plus 2: a half
        // width of 50 with a blur of 8 gives 60. It has no outline and no gradient.
        if (img.shadowColor.a > 0) {
          float blur = std::max(img.shadowBlur, 0.0f);
          verts.clear();
          quad(r.center() + img.shadowOffset, hw + blur + 2, hh + blur + 2);
          sp.color = img.shadowColor.ToVec4();
          sp.color.a *= color.a;
          sp.color2 = Vec4(0);
          sp.color3 = Vec4(1);
          sp.p0 = {hw, hh, img.cornerRadius, 0};
          sp.p2 = {img.fillClockwise ? 1.0f : 0.0f, blur, 0, 0};
          SetSdf(sp);
          DrawStream(verts.data(), verts.size());
        }
        verts.clear();
        quad(r.center(), hw + 2, hh + 2);
        sp.color = color;
        sp.color2 = img.outlineColor.ToVec4();
        sp.color2.a *= color.a;
        sp.color3 = img.gradientBottom.ToVec4();
        sp.p0 = {hw, hh, img.cornerRadius, std::max(0.0f, img.outlineWidth)};
        sp.p2 = {img.fillClockwise ? 1.0f : 0.0f, 0, 0, 0};
        SetSdf(sp);
        DrawStream(verts.data(), verts.size());
        break;
      }
      case GraphicKind::ShapeImage:
        DrawShapeImage(static_cast<ShapeImageBase&>(g), M, color);
        break;
      case GraphicKind::Text: {
        auto& t = static_cast<Text&>(g);
        UiRect r = RectOf(t);
        DrawTextBlock(t, M, t.fontSize, r.min(), r.size(), t.wordWrap ? r.width : 0, color, uiProj);
        break;
      }
      case GraphicKind::Joystick: {
        auto& j = static_cast<JoystickGraphic&>(g);
        if (!j.visible) break;
        // Joystick positions are used directly as screen pixels, without the element's matrix, so
        // only the radii and the ring width take the canvas scale.
        float s = g.canvas() ? g.canvas()->scaleFactor() : 1.0f;
        UseSdf(uiProj);
        auto disc = [&](Vec2 at, float radius, float ring, Vec4 c) {
          float e = radius + ring + 2;
          verts.clear();
          PushQuad({at.x - e, at.y - e, 0}, {at.x + e, at.y - e, 0}, {at.x + e, at.y + e, 0},
                   {at.x - e, at.y + e, 0}, {-e, -e}, {e, -e}, {e, e}, {-e, e}, Vec4(1));
          SdfParams sp;
          sp.kind = 0;
          sp.color = c;
          // The angles 0 to 2 * PI make a full circle; a ring width above 0 turns the disc into a
          // ring.
          sp.p0 = {radius, ring, 0, 2 * PI};
          sp.p2 = {ring > 0 ? 1.0f : 0.0f, 0, 0, 0};
          SetSdf(sp);
          DrawStream(verts.data(), verts.size());
        };
        Vec4 base = Mul(j.baseColor, g.color);
        base.a *= item.alpha;
        Vec4 knob = Mul(j.knobColor, g.color);
        knob.a *= item.alpha;
        disc(j.basePosition, j.baseRadius * s, 0, base);
        // The ring is centred half its width inside the base so the outer edges meet: a base of
        // 100 and a ring of 10 give radius 95, covering 90 to 100.
        disc(j.basePosition, j.baseRadius * s - j.ringWidth * s * 0.5f, j.ringWidth * s,
             Vec4(Vec3(knob), knob.a * 0.6f));
        disc(j.knobPosition, j.knobRadius * s, 0, knob);
        break;
      }
    }
  }
}

}  // namespace sm
