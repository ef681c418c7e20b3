// The world part of a frame: camera set-up, opaque meshes, blob shadows and everything transparent.
#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/gl/gl_renderer_internal.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_scene.h"
#include "platform/render/renderer.h"
#include "platform/render/shine.h"
#include "platform/render/texture.h"
#include "platform/render/shapes.h"
#include "platform/render/soft_mesh_renderer.h"
#include "platform/render/text.h"

namespace sm {

using namespace gl;

namespace {

// Draws the 3D part of a frame from the scene's lists. SetupCamera comes first, since it fills the
// camera, light and ambient values that the other passes read. DrawOpaque writes depth,
// DrawShadows lays soft discs on the shadow plane, and CollectTransparent gathers and sorts the
// rest into `transparent` for DrawTransparent to draw. Glass, shine and faded meshes are left out
// of the opaque pass and picked up by the collector, so the conditions in both must stay in step.
// These ids spare the draws a lookup by name.
struct Props {
  int base = Material::PropertyToID(BASE_COLOR);
  int emission = Material::PropertyToID(EMISSION_COLOR);
  int smooth = Material::PropertyToID(SMOOTHNESS);
  int rim = Material::PropertyToID(RIM);
  int baseMap = Material::PropertyToID(BASE_MAP);
};
const Props& P() {
  static const Props p;
  return p;
}

// Drops the alpha, which lights, ambient colours and emission do not use.
Vec3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

bool IsGlass(const Material& m) { return m.shader == "Glass"; }
bool IsShine(const Material& m) { return m.shader == SHINE_SHADER; }

// Absolute values let a mirrored object, with a negative scale, keep its real size.
float MaxScale(const Transform* t) {
  Vec3 s = glm::abs(t->lossyScale());
  return std::max(s.x, std::max(s.y, s.z));
}

}  // namespace

void GlRenderer::Impl::SetupCamera(Camera& cam) {
  float aspect = float(width) / float(height);
  proj = cam.ProjectionMatrix(aspect);
  view = cam.worldToCameraMatrix();
  viewProj = proj * view;
  const Transform* t = cam.transform();
  camPos = t->position();
  camRight = t->right();
  camUp = t->up();
  camForward = t->forward();

  RenderScene& scene = RenderScene::Of(world);
  // The fallback keeps `look` from being null, which lets DrawShadows dereference it without a
  // check.
  look = scene.activeSettings();
  if (!look) look = &fallbackSettings;
  if (const Light* l = Light::Main(world)) {
    lightDir = l->transform()->forward();
    lightColor = Rgb(l->color) * l->intensity;
  } else {
    lightDir = DEFAULT_LIGHT_DIRECTION;
    lightColor = Vec3(1);
  }
  sky = Rgb(look->ambientSky);
  ground = Rgb(look->ambientGround);

  // Frame-wide uniforms stay with each program for the whole world pass.
  lit.Use();
  // The SDF and shine programs are not set here: UseSdf is handed the matrix at each use and
  // DrawShineMesh sets its own. Text gets its matrix again in DrawTextBlock.
  glUniformMatrix4fv(litU.viewProj, 1, GL_FALSE, &viewProj[0][0]);
  glUniform3fv(litU.lightDir, 1, &lightDir[0]);
  glUniform3fv(litU.lightColor, 1, &lightColor[0]);
  glUniform3fv(litU.sky, 1, &sky[0]);
  glUniform3fv(litU.ground, 1, &ground[0]);
  glUniform3fv(litU.camPos, 1, &camPos[0]);
  particle.Use();
  glUniformMatrix4fv(particleU.viewProj, 1, GL_FALSE, &viewProj[0][0]);
  text.Use();
  glUniformMatrix4fv(textU.viewProj, 1, GL_FALSE, &viewProj[0][0]);
}

// For shapes that have a colour but no material. It sets each lit uniform that DrawLitMesh also
// sets, because values left by the previous mesh would otherwise carry over. It expects depth
// writes to be off, as DrawTransparent leaves them.
void GlRenderer::Impl::DrawLitColor(const GpuMesh& gm, const Mat4& model, Vec4 color, float smooth,
                                    bool glass) {
  lit.Use();
  glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(model)));
  glUniformMatrix4fv(litU.model, 1, GL_FALSE, &model[0][0]);
  glUniformMatrix3fv(litU.normalMat, 1, GL_FALSE, &normalMat[0][0]);
  glUniform4fv(litU.color, 1, &color[0]);
  glUniform3f(litU.emission, 0, 0, 0);
  glUniform1f(litU.smooth, smooth);
  glUniform1f(litU.rim, 0.4f);
  glUniform1i(litU.glass, glass ? 1 : 0);
  glUniform1i(litU.unlit, 0);
  glActiveTexture(GL_TEXTURE1);
  // Replaces whatever map the last lit mesh left on unit 1, so the colour is not multiplied by a
  // foreign image.
  glBindTexture(GL_TEXTURE_2D, textures.white());
  glActiveTexture(GL_TEXTURE0);
  glUniform4f(litU.mapST, 1, 1, 0, 0);
  glEnable(GL_CULL_FACE);
  if (glass) {
    // Back faces first, then front faces, so the far side of the glass shows through the near side.
    glCullFace(GL_FRONT);
    DrawMesh(gm);
    glCullFace(GL_BACK);
    DrawMesh(gm);
  } else {
    // A solid shape among the transparent things: it hides its own far side and what lies behind it.
    glCullFace(GL_BACK);
    glDepthMask(GL_TRUE);
    DrawMesh(gm);
    glDepthMask(GL_FALSE);
  }
  // Flat quads such as sprites and billboards are drawn without culling, so it must not stay on.
  glDisable(GL_CULL_FACE);
}

// Blending and depth writes stay as the caller set them, which lets the opaque and transparent
// passes share this method. Culling is left on; DrawTransparent turns it off before each item.
void GlRenderer::Impl::DrawLitMesh(const GpuMesh& gm, const Mat4& model, Material& mat, bool glass) {
  const Props& p = P();
  lit.Use();
  glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(model)));
  glUniformMatrix4fv(litU.model, 1, GL_FALSE, &model[0][0]);
  glUniformMatrix3fv(litU.normalMat, 1, GL_FALSE, &normalMat[0][0]);
  Vec4 c = mat.GetColor(p.base).ToVec4();
  Vec3 e = mat.HasProperty(p.emission) ? Rgb(mat.GetColor(p.emission)) : Vec3(0);
  glUniform4fv(litU.color, 1, &c[0]);
  glUniform3fv(litU.emission, 1, &e[0]);
  // A material without smoothness or rim gets 0.6 and 0.5, so an old value from another mesh is
  // not reused.
  glUniform1f(litU.smooth, mat.HasProperty(p.smooth) ? mat.GetFloat(p.smooth) : 0.6f);
  glUniform1f(litU.rim, mat.HasProperty(p.rim) ? mat.GetFloat(p.rim) : 0.5f);
  glUniform1i(litU.glass, glass ? 1 : 0);
  glUniform1i(litU.unlit, mat.shader == "Unlit" ? 1 : 0);
  BindBaseMap(mat);
  glEnable(GL_CULL_FACE);
  if (glass) {
    glCullFace(GL_FRONT);
    DrawMesh(gm);
  }
  // Opaque and see-through (faded) meshes show only their front faces.
  glCullFace(GL_BACK);
  DrawMesh(gm);
}

// The lit program must be in use, because this also sets its `mapST`. Without a map the white
// texture is bound with scale 1 and offset 0, which leaves the base colour as it is.
void GlRenderer::Impl::BindBaseMap(Material& mat) {
  const Props& p = P();
  GLuint tex = textures.white();
  Vec2 scale(1), offset(0);
  if (mat.HasProperty(p.baseMap)) {
    // Looked up before unit 1 becomes active, so a first upload binds its texture on the unit that
    // was active and not on unit 1.
    tex = textures.Get(TextureLibrary::Of(world), mat.GetTexture(p.baseMap));
    scale = mat.GetTextureScale(p.baseMap);
    offset = mat.GetTextureOffset(p.baseMap);
  }
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, tex);
  glActiveTexture(GL_TEXTURE0);
  glUniform4f(litU.mapST, scale.x, scale.y, offset.x, offset.y);
}

void GlRenderer::Impl::DrawOpaque(RenderScene& scene) {
  // Every state is set explicitly because the UI pass ends with depth testing and depth writes off
  // and blending on.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  for (Renderer* r : scene.renderers()) {
    Material& mat = *r->sharedMaterial();
    // These materials need what lies behind them drawn first, so CollectTransparent takes them.
    if (IsGlass(mat) || IsShine(mat)) continue;
    if (r->kind() == RendererKind::Mesh) {
      auto* mr = static_cast<MeshRenderer*>(r);
      const Mesh* mesh = mr->meshData();
      if (mr->transparent || !mesh) continue;
      if (GpuMesh* gm = Upload(*mesh)) DrawLitMesh(*gm, r->transform()->localToWorldMatrix(), mat, false);
    } else if (r->kind() == RendererKind::SoftMesh) {
      auto* sm = static_cast<SoftMeshRenderer*>(r);
      if (!sm->hasSurface()) continue;
      // The surface of a soft mesh is already in world coordinates, hence the identity matrix.
      if (GpuMesh* gm = Upload(sm->surface())) DrawLitMesh(*gm, Mat4(1), mat, false);
    }
  }
}

// Only sphere meshes and soft meshes cast these shadows; a renderer of another shape is skipped
// even with castShadows set. All discs go into one batch and one draw.
void GlRenderer::Impl::DrawShadows(RenderScene& scene) {
  verts.clear();
  const RenderSettings& rs = *look;
  // The small lift keeps the discs from flickering against a floor at the plane's own height.
  float planeY = rs.shadowPlaneHeight + 0.004f;
  for (Renderer* r : scene.renderers()) {
    if (!r->castShadows) continue;
    Vec3 c;
    float radius;
    if (r->kind() == RendererKind::Mesh) {
      auto* mr = static_cast<MeshRenderer*>(r);
      if (mr->mesh != MeshKind::Sphere || mr->transparent) continue;
      c = r->transform()->position();
      // The sphere mesh has radius 0.5, so a scale of 2 gives a radius of 1. With uneven scale the
      // longest axis decides.
      radius = 0.5f * MaxScale(r->transform());
    } else if (r->kind() == RendererKind::SoftMesh) {
      auto* sm = static_cast<SoftMeshRenderer*>(r);
      if (!sm->hasSurface()) continue;
      c = sm->centre();
      radius = sm->meanRadius();
    } else {
      continue;
    }
    float h = c.y - radius - rs.shadowPlaneHeight;  // gap between the ball's bottom and the plane
    // The gap equals -radius when the centre lies on the plane, so a half-sunk ball still has a
    // shadow and one sunk deeper has none.
    if (h < -radius || radius <= 0) continue;
    float lift = std::max(h, 0.0f);
    // With a fade height of 4, a lift of 1 leaves 0.75 of the shadow and a lift of 4 none. A fade
    // height of 0 or less turns fading off.
    float fade = rs.shadowFadeHeight > 0 ? math::Clamp01(1 - lift / rs.shadowFadeHeight) : 1.0f;
    if (fade <= 0) continue;
    // The disc widens by a quarter per unit of lift: radius 0.5, shadowSize 1 and lift 1 give
    // 0.625.
    float R = radius * rs.shadowSize * (1 + 0.25f * lift);
    // Nudged along the light's horizontal travel, more for higher balls.
    float down = std::max(-lightDir.y, 0.3f);
    // Dividing by the downward part gives the sideways travel per unit of fall; its floor of 0.3
    // stops a low light from throwing the shadow far away. Light (0.6, -0.8, 0), radius 0.5 and
    // lift 1 give 0.75 * (0.075 + 0.5) = 0.43 along x. The second component of `shift` is world z.
    Vec2 shift = Vec2(lightDir.x, lightDir.z) / down * (radius * 0.15f + lift * 0.5f);
    Vec3 o(c.x + shift.x, planeY, c.z + shift.y);
    Vec4 col(1, 1, 1, fade);
    PushQuad(o + Vec3(-R, 0, -R), o + Vec3(R, 0, -R), o + Vec3(R, 0, R), o + Vec3(-R, 0, R), {-1, -1},
             {1, -1}, {1, 1}, {-1, 1}, col);
  }
  if (verts.empty()) return;
  glEnable(GL_DEPTH_TEST);
  // Depth is tested but not written: opaque things in front hide a shadow, while overlapping
  // shadows both show.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  UseSdf(viewProj);
  SdfParams sp;
  sp.kind = 3;
  sp.color = rs.shadowColor.ToVec4();
  SetSdf(sp);
  DrawStream(verts.data(), verts.size());
}

// Rebuilds the list from nothing. The entries hold plain pointers, so the scene's objects must
// outlive the DrawTransparent call that follows.
void GlRenderer::Impl::CollectTransparent(RenderScene& scene) {
  transparent.clear();
  // Distance along the view direction, not from the camera point, so objects side by side on a
  // plane facing the camera sort as equally deep.
  auto depthOf = [&](Vec3 p) { return glm::dot(p - camPos, camForward); };
  for (Renderer* r : scene.renderers()) {
    Material& mat = *r->sharedMaterial();
    bool glass = IsGlass(mat);
    if (r->kind() == RendererKind::Mesh && IsShine(mat)) {
      // Checked here because DrawTransparent dereferences the mesh data without testing it again.
      if (static_cast<MeshRenderer*>(r)->meshData())
        transparent.push_back({TransparentKind::ShineMesh, r, r->sortingOrder + mat.renderQueue,
                               depthOf(r->transform()->position())});
      continue;
    }
    if (r->kind() == RendererKind::Mesh) {
      auto* mr = static_cast<MeshRenderer*>(r);
      if (!(mr->transparent || glass) || !mr->meshData()) continue;
      transparent.push_back({TransparentKind::GlassMesh, r, r->sortingOrder + mat.renderQueue,
                             depthOf(r->transform()->position())});
    } else if (r->kind() == RendererKind::Sprite) {
      transparent.push_back({TransparentKind::Sprite, r, r->sortingOrder + mat.renderQueue,
                             depthOf(r->transform()->position())});
    } else if (glass) {
      // Meshes and sprites are handled above, so a glass renderer that gets here is taken to be a
      // soft mesh. A new renderer kind needs its own branch before this one.
      auto* sm = static_cast<SoftMeshRenderer*>(r);
      if (sm->hasSurface())
        transparent.push_back(
            {TransparentKind::GlassMesh, r, r->sortingOrder + mat.renderQueue, depthOf(sm->centre())});
    }
  }
  for (ShapeRenderer* s : scene.shapes()) {
    Vec3 p = s->transform()->position();
    if (s->kind() == ShapeKind::Line) {
      auto* l = static_cast<LineShape*>(s);
      // A line's own position may lie far from what it shows, so its midpoint is used for sorting.
      p = s->transform()->TransformPoint((l->start + l->end) * 0.5f);
    }
    // Shapes, lines and particles sort by sortingOrder alone, while renderers add their material's
    // queue: a mesh of order 1 in queue 10 sorts at 11, after a shape of order 5.
    transparent.push_back({TransparentKind::Shape, s, s->sortingOrder, depthOf(p)});
  }
  for (LineRenderer* l : scene.lines())
    if (l->positionCount() >= 2)
      transparent.push_back({TransparentKind::Line, l, l->sortingOrder, depthOf(l->WorldPoint(0))});
  for (ParticleSystem* p : scene.particleSystems())
    if (p->particleCount() > 0)
      transparent.push_back(
          {TransparentKind::Particles, p, p->sortingOrder, depthOf(p->transform()->position())});
  for (Graphic* g : scene.graphics())
    if (g->kind() == GraphicKind::Text && !g->canvas() && !static_cast<Text*>(g)->text.empty())
      transparent.push_back({TransparentKind::WorldText, g, 0, depthOf(g->transform()->position())});
  // Ties keep the collection order through the index (std::stable_sort may allocate; std::sort does not).
  for (size_t i = 0; i < transparent.size(); ++i) transparent[i].index = uint32_t(i);
  std::sort(transparent.begin(), transparent.end(), [](const TransparentItem& a, const TransparentItem& b) {
    // Order outranks depth: an item of order 1 is drawn after one of order 0 even when it is
    // farther away. Within one order, depth 10 comes before depth 4, so near things blend over far
    // ones.
    if (a.order != b.order) return a.order < b.order;
    if (a.depth != b.depth) return a.depth > b.depth;  // far first
    return a.index < b.index;
  });
}

void GlRenderer::Impl::DrawTransparent() {
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  for (const TransparentItem& it : transparent) {
    // Set again for each item, since the draw before it may have changed culling or depth testing.
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    switch (it.kind) {
      case TransparentKind::GlassMesh: {
        auto* r = static_cast<Renderer*>(it.ptr);
        Material& mat = *r->sharedMaterial();
        // This kind also covers faded meshes that are not glass. Only real glass has its back
        // faces drawn too.
        bool glass = IsGlass(mat);
        if (r->kind() == RendererKind::Mesh) {
          if (GpuMesh* gm = Upload(*static_cast<MeshRenderer*>(r)->meshData()))
            DrawLitMesh(*gm, r->transform()->localToWorldMatrix(), mat, glass);
        } else if (GpuMesh* gm = Upload(static_cast<SoftMeshRenderer*>(r)->surface())) {
          DrawLitMesh(*gm, Mat4(1), mat, glass);
        }
        break;
      }
      case TransparentKind::Sprite:
        DrawSprite(*static_cast<Renderer*>(it.ptr));
        break;
      case TransparentKind::ShineMesh: {
        auto* r = static_cast<MeshRenderer*>(it.ptr);
        if (GpuMesh* gm = Upload(*r->meshData()))
          DrawShineMesh(*gm, r->transform()->localToWorldMatrix(), *r->sharedMaterial());
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        break;
      }
      case TransparentKind::Shape:
        DrawShape(*static_cast<ShapeRenderer*>(it.ptr));
        break;
      case TransparentKind::Line:
        DrawLineRenderer(*static_cast<LineRenderer*>(it.ptr));
        break;
      case TransparentKind::Particles:
        DrawParticles(*static_cast<ParticleSystem*>(it.ptr));
        break;
      case TransparentKind::WorldText: {
        auto* t = static_cast<Text*>(it.ptr);
        Vec4 c = Mul(t->color, t->tint());
        // Turns the font size from points into world units. A zero box and wrap width lay the text
        // out around the object's origin without wrapping.
        DrawTextBlock(*t, t->transform()->localToWorldMatrix(), t->fontSize * Text::WORLD_UNITS_PER_POINT,
                      Vec2(0), Vec2(0), 0, c, viewProj);
        break;
      }
    }
  }
  glDisable(GL_CULL_FACE);
}

}  // namespace sm
