#pragma once
// Internal to the GL backend: the renderer's state shared by its passes (gl_renderer.cpp, gl_world_pass.cpp,
// gl_ui_pass.cpp). Not part of the module's API.
#include <unordered_map>
#include <vector>

#include "platform/render/gl/font_atlas.h"
#include "platform/render/gl/gl_program.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/gl/gl_textures.h"
#include "platform/render/gl/text_layout.h"
#include "platform/render/lighting.h"
#include "platform/render/mesh.h"

namespace sm {

class Camera;
class RenderScene;
class Text;
class ShapeRenderer;
class LineRenderer;
class ParticleSystem;
class Renderer;
class Material;
class ShapeImageBase;

namespace gl {

/// The vertex of every streamed draw: position, a local coordinate (shape space or atlas uv), a colour.
struct StreamVertex {
  Vec3 pos;
  Vec2 local;
  Vec4 color;
};

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  uint32_t version = 0;
  uint64_t identity = 0;  // the MeshIdentity uploaded: another mesh at the same address must upload anew
  size_t vertexCapacity = 0, indexCapacity = 0;
  int64_t lastUsedFrame = 0;
  Vec3 halfExtent{0};  // largest |x|, |y|, |z| of the vertices at the last upload
};

struct LitUniforms {
  GLint model, viewProj, normalMat, color, emission, smooth, rim, lightDir, lightColor, sky, ground, camPos,
      glass, unlit, baseMap, mapST;
};
struct ShineUniforms {
  GLint model, viewProj, normalMat, camPos, main, edges, texture, map, mapST, hasMap, extent, centre, right, up;
};
struct SdfUniforms {
  GLint viewProj, kind, color, color2, color3, p0, p1, p2;
};
struct TextUniforms {
  GLint viewProj, atlas, color, outline, outlineWidth, edge;
};
struct ParticleUniforms {
  GLint viewProj, mode;
};
struct BackgroundUniforms {
  GLint top, bottom, aspect;
};
struct ShapeImageUniforms {
  GLint viewProj, color, points, count, circle, shape, outlineColor, outlineWidth, fill, gradient, stopColors, stopTimes,
      stopCount;
};

/// Component-wise product of two colours.
inline Vec4 Mul(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

/// Parameters of one analytic shape draw (see the SDF shader for what each slot means per kind).
struct SdfParams {
  int kind = 0;
  Vec4 color{1}, color2{1}, color3{1};
  Vec4 p0{0}, p1{0}, p2{0};
};

enum class TransparentKind : uint8_t { GlassMesh, Sprite, Shape, Line, Particles, WorldText, ShineMesh };
struct TransparentItem {
  TransparentKind kind;
  void* ptr;
  int order;
  float depth;
  uint32_t index = 0;
};

}  // namespace gl

/// The programs a pass needs, built at the first frame that draws with them (see NeedPrograms).
enum ProgramBit : unsigned {
  PROGRAM_BACKGROUND = 1u << 0,
  PROGRAM_LIT = 1u << 1,
  PROGRAM_SDF = 1u << 2,
  PROGRAM_TEXT = 1u << 3,
  PROGRAM_PARTICLE = 1u << 4,
  PROGRAM_SHAPE_IMAGE = 1u << 5,
  PROGRAM_SHINE = 1u << 6,
};

struct GlRenderer::Impl {
  World& world;
  GlRendererSettings settings;
  bool ready = false;
  int width = 1, height = 1;

  gl::Program lit, sdf, text, particle, background;
  unsigned builtPrograms = 0;  // ProgramBit set
  std::string error;           // the first program that failed to build; its passes draw nothing
  gl::LitUniforms litU{};
  gl::SdfUniforms sdfU{};
  gl::TextUniforms textU{};
  gl::ParticleUniforms particleU{};
  gl::BackgroundUniforms bgU{};
  gl::Program shapeImage;
  gl::ShapeImageUniforms procU{};
  gl::Program shine;
  gl::ShineUniforms shineU{};
  gl::Program presentMs, presentSingle;  // built at first use (gl_present.cpp)
  GLint presentSamplesU = -1;  // uSamples of presentMs: the sample count can change with the scene
  bool presentBroken = false;            // a present program failed to build: blits show the frame instead
  static constexpr int PRESENT_UNIT = 2;  // units 0 and 1 belong to the glyph atlas and the base maps
  gl::TextureCache textures;
  GLuint emptyVao = 0;

  // Streaming buffer for every non-mesh draw.
  GLuint streamVao = 0, streamVbo = 0;
  size_t streamCapacity = 0, streamCursor = 0;
  std::vector<gl::StreamVertex> verts;

  // Meshes uploaded so far (built-in, custom, soft and 3D shapes), by the address of their CPU mesh.
  std::unordered_map<const Mesh*, gl::GpuMesh> meshes;
  Mesh unitCone;
  struct TorusMesh {
    Mesh mesh;
    float radius = -1, thickness = -1;
  };
  std::unordered_map<const void*, TorusMesh> tori;  // per torus shape

  // Glyphs.
  gl::FontAtlas font;
  GLuint fontTexture = 0;
  uint32_t fontVersion = UINT32_MAX;
  std::vector<gl::GlyphQuad> glyphs;

  // Targets.
  int samples = 0;
  GLuint msaaFbo = 0, msaaColor = 0, msaaDepth = 0;
  GLuint resolveFbo = 0, resolveColor = 0, resolveDepth = 0;
  int fboWidth = 0, fboHeight = 0;
  bool msaaIsTexture = false;  // the multisampled colour is a texture the present draw reads (else a renderbuffer)
  bool hasFrame = false;
  int64_t resolvedFrame = -1;  // the frame whose samples were last averaged into resolveColor

  // Per frame.
  Mat4 view{1}, proj{1}, viewProj{1}, uiProj{1};
  Vec3 camPos{0}, camRight{1, 0, 0}, camUp{0, 1, 0}, camForward{0, 0, 1};
  Vec3 lightDir = DEFAULT_LIGHT_DIRECTION, lightColor{1};
  Vec3 sky{0.62f, 0.6f, 0.66f}, ground{0.46f, 0.4f, 0.45f};
  std::vector<gl::TransparentItem> transparent;
  std::vector<float> lineLengths;
  RenderSettings fallbackSettings;  // never attached: the defaults when a scene has none
  const RenderSettings* look = nullptr;
  GlFrameStats stats;
  int64_t frame = 0;

  explicit Impl(World& w) : world(w) {}

  // gl_renderer.cpp
  /// Builds whichever of `programs` (ProgramBit set) are not built yet. False when one fails: `error` says which,
  /// and the caller skips what it would have drawn with them.
  bool NeedPrograms(unsigned programs);
  bool BuildProgram(ProgramBit program, std::string& why);
  void EnsureTargets();
  void ReleaseTargets();
  void UploadFont();
  gl::GpuMesh* Upload(const Mesh& m);
  void PruneMeshes();
  /// Streams `n` vertices and draws them as triangles with the program already bound.
  void DrawStream(const gl::StreamVertex* v, size_t n);
  void DrawMesh(const gl::GpuMesh& m);
  void Frame();
  void DrawBackground(const Camera* cam);

  // gl_present.cpp
  /// True when frames reach the default framebuffer by PresentFrame's draw (desktop GL), false for blits (ES).
  [[nodiscard]] bool DrawsPresent() const;
  /// Draws the finished frame onto framebuffer 0 (averaging the samples when multisampled). False with `error`
  /// when its program does not build.
  bool PresentFrame(std::string& error);
  /// Averages the multisampled frame into resolveColor unless this frame's samples already are.
  void Resolve();

  // gl_world_pass.cpp
  void SetupCamera(Camera& cam);
  void DrawOpaque(RenderScene& scene);
  void DrawShadows(RenderScene& scene);
  void CollectTransparent(RenderScene& scene);
  void DrawTransparent();
  void DrawLitMesh(const gl::GpuMesh& gm, const Mat4& model, Material& mat, bool glass);
  void DrawLitColor(const gl::GpuMesh& gm, const Mat4& model, Vec4 color, float smooth, bool glass);
  void DrawShape(ShapeRenderer& s);
  void DrawLineRenderer(LineRenderer& l);
  void DrawParticles(ParticleSystem& p);
  void DrawWorldText(Text& t);
  void DrawSprite(Renderer& r);
  /// Binds the material's "_BaseMap" (white when none) and its scale and offset for the lit program.
  void BindBaseMap(Material& mat);

  // gl_shine.cpp
  bool BuildShine(std::string& why);
  void DrawShineMesh(const gl::GpuMesh& gm, const Mat4& model, Material& mat);

  // gl_ui_pass.cpp
  void DrawUi(RenderScene& scene);
  // gl_shape_image.cpp
  bool BuildShapeImageProgram(std::string& why);
  /// Draws a shape image in its rect; `M` is the element's local-to-world matrix, `color` its final colour.
  void DrawShapeImage(const ShapeImageBase& img, const Mat4& M, Vec4 color);

  // Shared by passes.
  void UseSdf(const Mat4& viewProj);
  void SetSdf(const gl::SdfParams& p);
  /// A quad from four corners (p00, p10, p11, p01) with matching local coordinates.
  void PushQuad(Vec3 p00, Vec3 p10, Vec3 p11, Vec3 p01, Vec2 l00, Vec2 l10, Vec2 l11, Vec2 l01, Vec4 color);
  /// Lays out and streams a text; `toWorld` maps em-scaled local coordinates (x, y, 0) to the projection's
  /// space.
  void DrawTextBlock(const Text& t, const Mat4& toWorld, float unitsPerEm, Vec2 boxMin, Vec2 boxSize,
                     float wrapWidth, Vec4 color, const Mat4& viewProj);
};

}  // namespace sm
