// The shine overlay (see render/shine.h): its program and its draw.
#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/world.h"
#include "platform/render/gl/gl_renderer_internal.h"
#include "platform/render/material.h"
#include "platform/render/shine.h"
#include "platform/render/texture.h"

namespace sm {

using namespace gl;

namespace {

const char* const SHINE_SOURCE = R"GLSL(
#ifdef VERTEX
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
out vec3 vWorld;
out vec3 vNormal;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = uNormalMat * aNormal;
  gl_Position = uViewProj * w;
}
#endif
#ifdef FRAGMENT
in vec3 vWorld;
in vec3 vNormal;
uniform vec3 uCamPos;
uniform vec4 uMain;
uniform vec2 uEdges;
uniform vec2 uTexture;   // offset, rotation in degrees
uniform sampler2D uMap;
uniform vec4 uMapST;
uniform int uHasMap;
uniform vec2 uExtent;    // the mesh's half size in world units, across and up the screen
uniform vec3 uCentre;    // the object's origin in the world
uniform vec3 uRight;     // the camera's right and up
uniform vec3 uUp;
out vec4 fragColor;
void main() {
  // Across the object as the player sees it: the band sweeps the screen-facing side, whatever the object's turn.
  float a = radians(uTexture.y);
  vec2 d = vec2(cos(a), sin(a));
  vec3 o = vWorld - uCentre;
  vec2 p = vec2(dot(o, uRight), dot(o, uUp)) / max(2.0 * uExtent, vec2(1e-4));
  float s = dot(p, d) + 0.5;
  float t = dot(p, vec2(-d.y, d.x)) + 0.5;
  float lo = min(uEdges.x, uEdges.y), hi = max(uEdges.x, uEdges.y);
  // Soft edges a few pixels wide, so a thin band still reads as light and not as a jagged line.
  float w = max(fwidth(s) * 1.5, 0.01);
  float band = smoothstep(lo - w, lo + w, s) * (1.0 - smoothstep(hi - w, hi + w, s));
  float shape = 1.0;
  if (uHasMap == 1) {
    vec4 m = texture(uMap, vec2(s, t) * uMapST.xy + uMapST.zw + vec2(uTexture.x, 0.0));
    shape = m.a * max(m.r, max(m.g, m.b));
  }
  vec3 n = normalize(vNormal);
  vec3 v = normalize(uCamPos - vWorld);
  float facing = clamp(abs(dot(n, v)), 0.0, 1.0);
  fragColor = vec4(uMain.rgb, clamp(uMain.a * band * shape * (0.45 + 0.55 * facing), 0.0, 1.0));
}
#endif
)GLSL";

// Holds the material property ids, so that drawing does not look them up by name for every mesh.
struct ShineProps {
  int main = Material::PropertyToID(SHINE_MAIN_COLOR);
  int edge1 = Material::PropertyToID(SHINE_EDGE_1);
  int edge2 = Material::PropertyToID(SHINE_EDGE_2);
  int offset = Material::PropertyToID(SHINE_TEXTURE_OFFSET);
  int rotation = Material::PropertyToID(SHINE_TEXTURE_ROTATION);
  int map = Material::PropertyToID(BASE_MAP);
};
// The ids are resolved on the first call and not during static initialisation, so they do not
// depend on the order in which other globals are set up.
const ShineProps& SP() {
  static const ShineProps p;
  return p;
}

}  // namespace

// Returns false when the program fails to build, with `why` handed to Build for the reason.
bool GlRenderer::Impl::BuildShine(std::string& why) {
  if (!shine.Build("shine", SHINE_SOURCE, settings.dialect, why)) return false;
  const Program& s = shine;
  // The values fill `shineU` by position, so their order must match its member order; a swap would
  // still compile and send values to the wrong uniforms.
  shineU = {s.Uniform("uModel"), s.Uniform("uViewProj"), s.Uniform("uNormalMat"), s.Uniform("uCamPos"),
            s.Uniform("uMain"),  s.Uniform("uEdges"),    s.Uniform("uTexture"),   s.Uniform("uMap"),
            s.Uniform("uMapST"), s.Uniform("uHasMap"),   s.Uniform("uExtent"),    s.Uniform("uCentre"),
            s.Uniform("uRight"), s.Uniform("uUp")};
  shine.Use();
  // A sampler's unit is stored in the program, so setting it once is enough, but the program must
  // be in use at that moment. DrawShineMesh binds its map to the same unit 1.
  glUniform1i(shineU.map, 1);
  return true;
}

void GlRenderer::Impl::DrawShineMesh(const GpuMesh& gm, const Mat4& model, Material& mat) {
  const ShineProps& p = SP();
  if (!NeedPrograms(PROGRAM_SHINE)) return;
  shine.Use();
  // The inverse transpose keeps normals at right angles to the surface under uneven scale: a scale
  // of (2, 1, 1) multiplies normals by (0.5, 1, 1). The shader normalises the result.
  glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(model)));
  glUniformMatrix4fv(shineU.model, 1, GL_FALSE, &model[0][0]);
  glUniformMatrix4fv(shineU.viewProj, 1, GL_FALSE, &viewProj[0][0]);
  glUniformMatrix3fv(shineU.normalMat, 1, GL_FALSE, &normalMat[0][0]);
  glUniform3fv(shineU.camPos, 1, &camPos[0]);
  Vec4 c = mat.HasProperty(p.main) ? mat.GetColor(p.main).ToVec4() : Vec4(1);
  glUniform4fv(shineU.main, 1, &c[0]);
  // The edges may come in either order, because the shader takes the smaller as the start and the
  // larger as the end.
  glUniform2f(shineU.edges, mat.GetFloat(p.edge1), mat.GetFloat(p.edge2));
  glUniform2f(shineU.texture, mat.GetFloat(p.offset), mat.GetFloat(p.rotation));
  // The mesh's extent in the world, measured along the camera's right and up.
  Vec3 centre(model[3]);
  auto along = [&](Vec3 dir) {
    Vec3 local = glm::inverse(glm::mat3(model)) * dir;
    Vec3 e = gm.halfExtent;
    float reach = std::abs(local.x) * e.x + std::abs(local.y) * e.y + std::abs(local.z) * e.z;
    return reach / std::max(glm::length(local), 1e-6f);
  };
  glUniform2f(shineU.extent, along(camRight), along(camUp));
  glUniform3fv(shineU.centre, 1, &centre[0]);
  glUniform3fv(shineU.right, 1, &camRight[0]);
  glUniform3fv(shineU.up, 1, &camUp[0]);
  const std::string& name = mat.GetTexture(p.map);  // "" when the material has none
  GLuint tex = name.empty() ? textures.white() : textures.Get(TextureLibrary::Of(world), name);
  // Comparing with the white texture also catches a name whose image is not found, since Get
  // returns white for it. The shader then skips the map and the band stays plain.
  bool hasMap = tex != textures.white();
  Vec2 scale = hasMap ? mat.GetTextureScale(p.map) : Vec2(1);
  Vec2 offset = hasMap ? mat.GetTextureOffset(p.map) : Vec2(0);
  glUniform4f(shineU.mapST, scale.x, scale.y, offset.x, offset.y);
  glUniform1i(shineU.hasMap, hasMap ? 1 : 0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, tex);
  // Unit 0 is made active again because TextureCache::Get uploads on whichever unit is active, and
  // must not replace the map on unit 1.
  glActiveTexture(GL_TEXTURE0);
  // Laid over, not added: added white vanishes on a bright ball, where a sheen matters most.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Only front faces are drawn; with the back faces too, the band would be blended twice where the
  // mesh overlaps itself.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  DrawMesh(gm);
  glDisable(GL_CULL_FACE);
}

}  // namespace sm
