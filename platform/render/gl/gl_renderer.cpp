/*
 * Draws the world into an offscreen framebuffer, then shows that image in the window or hands it
 * out through ReadPixels. Init has to succeed with a current GL context before Render does
 * anything, and Shutdown needs that context again. Frame brings the targets and the font texture
 * up to date, draws the background, the passes that need a camera and the UI, and presents the
 * result. Shader programs and GPU copies of meshes are made on first use and kept in Impl. Its
 * frame counter dates them: it decides which mesh copies have expired and whether the samples were
 * already averaged.
 */
#include "platform/render/gl/gl_renderer.h"

#include <algorithm>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/gl/gl_renderer_internal.h"
#include "platform/render/gl/gl_shaders.h"
#include "platform/render/lighting.h"
#include "platform/render/render_scene.h"

namespace sm {

using namespace gl;

GlRenderer::GlRenderer(World& world) : world_(world), impl_(std::make_unique<Impl>(world)) {
  order = 100;  // after the render scene's own Render (particles, UI layout)
}

GlRenderer::~GlRenderer() {
  if (impl_ && impl_->ready)
    LogWarning("render",
               "the GL renderer was destroyed without Shutdown(); its GL objects are left to the context");
}

bool GlRenderer::ready() const { return impl_->ready; }
int GlRenderer::targetWidth() const { return impl_->width; }
int GlRenderer::targetHeight() const { return impl_->height; }
// Frame zeroes these counters when it starts, so they describe the latest frame and not a running
// total.
GlFrameStats GlRenderer::stats() const { return impl_->stats; }
const std::string& GlRenderer::error() const { return impl_->error; }

// Only the wanted size is stored; EnsureTargets reallocates at the next Frame. The lower bound of
// 1 keeps the aspect division in DrawBackground away from zero and gives GL a valid storage size.
void GlRenderer::SetTargetSize(int width, int height) {
  impl_->width = std::max(1, width);
  impl_->height = std::max(1, height);
}

// Once ready, a second call returns true and ignores its settings; changing them takes a Shutdown
// first. The fonts are dealt with before any GL object is generated, so both failure returns leave
// nothing to delete.
bool GlRenderer::Init(const GlRendererSettings& settings, std::string& error) {
  Impl& m = *impl_;
  if (m.ready) return true;
  m.settings = settings;
  std::filesystem::path regular, bold;
  FontAtlas::FindFonts(settings.contentDir, regular, bold);
  // The baked atlas spares the first frame the distance-field rasterising; the fonts open only for a character it
  // lacks. Without it (or when it is stale) the fonts are opened now and ASCII rasterised up front.
  bool baked = false;
  if (std::filesystem::path file = FontAtlas::FindBaked(settings.contentDir); !file.empty()) {
    std::string why;
    baked = m.font.LoadBaked(file, why);
    if (!baked) LogWarning("render", Str(why, "; rasterising the glyphs instead"));
  }
  if (baked) {
    m.font.SetFontFiles(regular, bold);
  } else {
    if (regular.empty()) {
      error = Str("render: the DejaVu fonts are not in '", (settings.contentDir / "fonts").string(),
                  "' nor in /usr/share/fonts/truetype/dejavu (install fonts-dejavu-core)");
      return false;
    }
    if (!m.font.Load(regular, bold, error)) return false;
  }
  // Programs are built by the first frame that draws with them: the first frame shows little (the boot scene, as
  // a rule, shows only the background), and each program costs the driver a compile it would otherwise make the
  // first frame wait for. One that fails stops its passes and shows in error().
  m.builtPrograms = 0;
  // NeedPrograms refuses to build while an error is stored. Clearing it lets a new Init after
  // Shutdown try the programs again.
  m.error.clear();

  // The core profile draws nothing without a bound vertex array, even when the shader derives its
  // positions from gl_VertexID. This one has no attributes and serves the full-screen triangles.
  glGenVertexArrays(1, &m.emptyVao);
  glGenVertexArrays(1, &m.streamVao);
  glGenBuffers(1, &m.streamVbo);
  glBindVertexArray(m.streamVao);
  glBindBuffer(GL_ARRAY_BUFFER, m.streamVbo);
  // Counted in vertices, not bytes: 131072 to begin with. DrawStream enlarges it when a single
  // batch does not fit.
  m.streamCapacity = 1 << 17;
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m.streamCapacity * sizeof(StreamVertex)), nullptr, GL_STREAM_DRAW);
  glEnableVertexAttribArray(0);
  // Locations 0, 1 and 2 read pos, local and color. A change to StreamVertex has to be matched
  // here in component count and type, since offsetof only follows the positions of the fields.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(StreamVertex), (void*)offsetof(StreamVertex, pos));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(StreamVertex), (void*)offsetof(StreamVertex, local));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(StreamVertex), (void*)offsetof(StreamVertex, color));
  glBindVertexArray(0);
  m.verts.reserve(4096);
  m.glyphs.reserve(256);
  m.transparent.reserve(256);
  m.unitCone = BuildCone(1, 1, 40);
  m.textures.Init();

  glGenTextures(1, &m.fontTexture);
  glBindTexture(GL_TEXTURE_2D, m.fontTexture);
  // The texture has a single level, and GL's default minifying filter expects mipmaps; without
  // this setting the texture would be incomplete and could not be sampled.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // A null pointer allocates storage without filling it; UploadFont copies the glyphs in.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, FontAtlas::ATLAS_SIZE, FontAtlas::ATLAS_SIZE, 0, GL_RED,
               GL_UNSIGNED_BYTE, nullptr);
  // Without a baked atlas the printable ASCII set is rasterised up front so that later frames do not stall on glyphs.
  if (!baked)
    for (char32_t c = 32; c < 127; ++c) {
      (void)m.font.Get(c, false);
      (void)m.font.Get(c, true);
    }
  m.ready = true;
  return true;
}

void GlRenderer::Shutdown() {
  Impl& m = *impl_;
  if (!m.ready) return;
  m.lit.Release();
  m.sdf.Release();
  m.text.Release();
  m.particle.Release();
  m.background.Release();
  m.shapeImage.Release();
  m.shine.Release();
  // The ids and uniform locations are gone, so the bits must go too, or NeedPrograms would report
  // deleted programs as built after the next Init.
  m.builtPrograms = 0;
  m.presentMs.Release();
  m.presentSingle.Release();
  m.textures.Release();
  for (auto& [mesh, gm] : m.meshes) {
    glDeleteBuffers(1, &gm.vbo);
    glDeleteBuffers(1, &gm.ibo);
    glDeleteVertexArrays(1, &gm.vao);
  }
  m.meshes.clear();
  glDeleteBuffers(1, &m.streamVbo);
  glDeleteVertexArrays(1, &m.streamVao);
  glDeleteVertexArrays(1, &m.emptyVao);
  glDeleteTextures(1, &m.fontTexture);
  m.ReleaseTargets();
  m.ready = false;
  m.hasFrame = false;
}

// Takes a mask of programs and builds those not yet marked: with bits 1 and 2 built, a request for
// 2 and 4 leaves only 4 missing. After one failure the stored error blocks further builds, so a
// broken shader is not compiled and logged again on later frames. Programs already built stay
// usable.
bool GlRenderer::Impl::NeedPrograms(unsigned programs) {
  unsigned missing = programs & ~builtPrograms;
  if (!missing) return true;
  if (!error.empty()) return false;
  // PROGRAM_SHINE must remain the highest bit. A bit above it would never be visited, yet the call
  // would return true.
  for (unsigned bit = 1; bit <= PROGRAM_SHINE; bit <<= 1) {
    if (!(missing & bit)) continue;
    if (!BuildProgram(ProgramBit(bit), error)) {
      LogError("render", error);
      return false;
    }
    builtPrograms |= bit;
  }
  return true;
}

// Builds one program and looks up its uniform locations, which stay fixed until it is linked
// again. The lists are filled by position, so their order must match the fields of the structs
// they are assigned to.
bool GlRenderer::Impl::BuildProgram(ProgramBit program, std::string& why) {
  GlslDialect d = settings.dialect;
  switch (program) {
    case PROGRAM_BACKGROUND:
      if (!background.Build("background", shaders::BACKGROUND, d, why)) return false;
      bgU = {background.Uniform("uTop"), background.Uniform("uBottom"), background.Uniform("uAspect")};
      return true;
    case PROGRAM_LIT: {
      if (!lit.Build("lit", shaders::LIT, d, why)) return false;
      const Program& l = lit;
      litU = {l.Uniform("uModel"),      l.Uniform("uViewProj"), l.Uniform("uNormalMat"), l.Uniform("uColor"),
              l.Uniform("uEmission"),   l.Uniform("uSmooth"),   l.Uniform("uRim"),       l.Uniform("uLightDir"),
              l.Uniform("uLightColor"), l.Uniform("uSky"),      l.Uniform("uGround"),    l.Uniform("uCamPos"),
              l.Uniform("uGlass"),      l.Uniform("uUnlit"),    l.Uniform("uBaseMap"),   l.Uniform("uMapST")};
      // glUniform writes to the program in use, hence Use first. The program keeps the value, so
      // the sampler's unit is set once here and not per frame.
      lit.Use();
      glUniform1i(litU.baseMap, 1);  // texture unit 1: unit 0 belongs to the glyph atlas
      return true;
    }
    case PROGRAM_SDF:
      if (!sdf.Build("sdf", shaders::SDF, d, why)) return false;
      sdfU = {sdf.Uniform("uViewProj"), sdf.Uniform("uKind"), sdf.Uniform("uColor"), sdf.Uniform("uColor2"),
              sdf.Uniform("uColor3"),   sdf.Uniform("uP0"),   sdf.Uniform("uP1"),    sdf.Uniform("uP2")};
      return true;
    case PROGRAM_TEXT:
      if (!text.Build("text", shaders::TEXT, d, why)) return false;
      textU = {text.Uniform("uViewProj"), text.Uniform("uAtlas"),        text.Uniform("uColor"),
               text.Uniform("uOutline"),  text.Uniform("uOutlineWidth"), text.Uniform("uEdge")};
      return true;
    case PROGRAM_PARTICLE:
      if (!particle.Build("particle", shaders::PARTICLE, d, why)) return false;
      particleU = {particle.Uniform("uViewProj"), particle.Uniform("uMode")};
      return true;
    case PROGRAM_SHAPE_IMAGE:
      return BuildShapeImageProgram(why);
    case PROGRAM_SHINE:
      return BuildShine(why);
  }
  return false;
}

// GL ignores the name 0 when deleting, so this also works before the first allocation and for the
// objects a single-sampled frame never makes.
void GlRenderer::Impl::ReleaseTargets() {
  GLuint fbos[] = {msaaFbo, resolveFbo};
  GLuint rbos[] = {msaaDepth, resolveDepth};
  glDeleteFramebuffers(2, fbos);
  glDeleteRenderbuffers(2, rbos);
  // msaaColor holds either a texture or a renderbuffer name. The two have separate name spaces, so
  // the flag must still describe the old target here and is reset only afterwards.
  if (msaaIsTexture) glDeleteTextures(1, &msaaColor);
  else glDeleteRenderbuffers(1, &msaaColor);
  glDeleteTextures(1, &resolveColor);
  msaaFbo = resolveFbo = msaaColor = msaaDepth = resolveDepth = resolveColor = 0;
  msaaIsTexture = false;
  fboWidth = fboHeight = 0;
  // Otherwise Resolve could take the newly allocated texture for one that already holds the
  // current frame.
  resolvedFrame = -1;
}

// Reallocates the offscreen targets when the size or sample count changes. The active scene
// settings override the count given to Init, and the driver's limit caps it: a wish for 8 where
// the limit is 4 gives 4. A count of 1 becomes 0, which stands for drawing straight into the
// resolve target.
void GlRenderer::Impl::EnsureTargets() {
  int wanted = settings.msaaSamples;
  if (const RenderSettings* rs = RenderScene::Of(world).activeSettings()) wanted = rs->msaaSamples;
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  int s = std::clamp(wanted, 0, int(maxSamples));
  if (s == 1) s = 0;
  // The resolveFbo test forces an allocation after ReleaseTargets.
  if (fboWidth == width && fboHeight == height && s == samples && resolveFbo) return;
  ReleaseTargets();
  samples = s;
  fboWidth = width;
  fboHeight = height;

  glGenTextures(1, &resolveColor);
  glBindTexture(GL_TEXTURE_2D, resolveColor);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glGenFramebuffers(1, &resolveFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveColor, 0);
  // Without multisampling the scene is drawn into resolveFbo itself, so that needs the depth
  // buffer. With it, resolveFbo only receives averaged colour and goes without.
  if (samples == 0) {
    glGenRenderbuffers(1, &resolveDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, resolveDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, resolveDepth);
  } else {
    // A texture where the present draw reads the samples; a renderbuffer where blits do (ES 3.0 has no
    // multisampled textures).
    msaaIsTexture = DrawsPresent();
    if (msaaIsTexture) {
#if SM_GL_MULTISAMPLE_TEXTURES
      glGenTextures(1, &msaaColor);
      glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, msaaColor);
      // The last argument asks for fixed sample locations. GL requires them when a framebuffer
      // mixes multisampled textures with renderbuffers, as this one does with its depth buffer.
      glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, samples, GL_RGBA8, width, height, GL_TRUE);
      glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
#endif
    } else {
      glGenRenderbuffers(1, &msaaColor);
      glBindRenderbuffer(GL_RENDERBUFFER, msaaColor);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    }
    glGenRenderbuffers(1, &msaaDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth);
    // The depth buffer must have the same sample count as the colour target, or the framebuffer is
    // incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
    glGenFramebuffers(1, &msaaFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
#if SM_GL_MULTISAMPLE_TEXTURES
    if (msaaIsTexture)
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_MULTISAMPLE, msaaColor, 0);
    else
#endif
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, msaaDepth);
  }
  // This checks whichever framebuffer was bound last, the one the scene is drawn into: resolveFbo
  // without samples, msaaFbo with them. A failure is logged and the frame goes on.
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    LogError("render",
             Str("the offscreen frame (", width, "x", height, ", ", samples, " samples) is incomplete"));
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::Impl::UploadFont() {
  if (font.version() == fontVersion) return;
  fontVersion = font.version();
  glBindTexture(GL_TEXTURE_2D, fontTexture);
  // The atlas has one byte per texel and no padding between rows, while GL's default assumes rows
  // aligned to four bytes.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, FontAtlas::ATLAS_SIZE, FontAtlas::ATLAS_SIZE, GL_RED,
                  GL_UNSIGNED_BYTE, font.pixels().data());
}

// Returns the GPU copy of a mesh, creating or refreshing it as needed, or null when there is
// nothing to index. The result points into the meshes map, so it must not be kept past PruneMeshes
// or Shutdown.
GpuMesh* GlRenderer::Impl::Upload(const Mesh& mesh) {
  if (mesh.indices.empty() || mesh.positions.empty()) return nullptr;
  GpuMesh& g = meshes[&mesh];
  // Set before the early return below, because an unchanged mesh also has to count as used.
  g.lastUsedFrame = frame;
  bool fresh = g.vao == 0;
  if (fresh) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    // Positions, then normals, then uvs, each as its own block of one buffer.
    size_t n = mesh.positions.size();
    glEnableVertexAttribArray(0);
    // A size of 0 for the stride means tightly packed. With 100 vertices and 12-byte positions,
    // the normals start at byte 1200 and the uvs at 2400, in a buffer of 3200 bytes.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, (void*)0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 0, (void*)(n * sizeof(Vec3)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 0, (void*)(n * 2 * sizeof(Vec3)));
    g.vertexCapacity = n;
  } else if (g.version == mesh.version && g.identity == mesh.identity.value &&
             g.indexCount == GLsizei(mesh.indices.size())) {
    // The map is keyed by address, which a later mesh may reuse with an equal version number;
    // comparing the identity as well tells the two apart.
    return &g;
  }
  size_t n = mesh.positions.size();
  bool hasNormals = mesh.normals.size() == n, hasUvs = mesh.uvs.size() == n;
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  size_t bytes = n * (2 * sizeof(Vec3) + sizeof(Vec2));
  // The block offsets depend on the vertex count, so a new count needs new attribute pointers as
  // well as new storage. With an unchanged count the existing storage is overwritten in place.
  if (fresh || n != g.vertexCapacity) {
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), nullptr, GL_DYNAMIC_DRAW);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 0, (void*)(n * sizeof(Vec3)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 0, (void*)(n * 2 * sizeof(Vec3)));
    g.vertexCapacity = n;
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(n * sizeof(Vec3)), mesh.positions.data());
  if (hasNormals)
    glBufferSubData(GL_ARRAY_BUFFER, GLsizeiptr(n * sizeof(Vec3)), GLsizeiptr(n * sizeof(Vec3)),
                    mesh.normals.data());
  if (hasUvs)
    glBufferSubData(GL_ARRAY_BUFFER, GLsizeiptr(n * 2 * sizeof(Vec3)), GLsizeiptr(n * sizeof(Vec2)),
                    mesh.uvs.data());
  // The vertex array records the index buffer binding, so its own array has to be bound at this
  // point; DrawMesh relies on that record.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  if (fresh || mesh.indices.size() != g.indexCapacity) {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_DYNAMIC_DRAW);
    g.indexCapacity = mesh.indices.size();
  } else {
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(mesh.indices.size() * sizeof(uint32_t)),
                    mesh.indices.data());
  }
  glBindVertexArray(0);
  g.halfExtent = Vec3(0);
  // The largest distance from the mesh's origin along each axis, not half the width of its box: x
  // values from -3 to 1 give 3.
  for (const Vec3& p : mesh.positions) g.halfExtent = glm::max(g.halfExtent, glm::abs(p));
  g.indexCount = GLsizei(mesh.indices.size());
  g.version = mesh.version;
  g.identity = mesh.identity.value;
  return &g;
}

// Frame calls this every 120 frames. A mesh last used in frame 100 has an age of 20 at frame 120
// and stays; at frame 240 its age is 140 and it goes.
void GlRenderer::Impl::PruneMeshes() {
  // Meshes of destroyed soft bodies and shapes stop being drawn; their GPU copies go after a second unused.
  for (auto it = meshes.begin(); it != meshes.end();) {
    if (frame - it->second.lastUsedFrame > 60) {
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      glDeleteVertexArrays(1, &it->second.vao);
      it = meshes.erase(it);
    } else {
      ++it;
    }
  }
}

// Appends a batch to the shared stream buffer and draws it with the program and uniforms the
// caller has set. Batches follow one another, so data that earlier draws may still read is not
// overwritten.
void GlRenderer::Impl::DrawStream(const StreamVertex* v, size_t n) {
  if (n == 0) return;
  glBindVertexArray(streamVao);
  glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
  // Doubling leaves room for batches to come: 200000 vertices raise the capacity to 400000. The
  // buffer keeps its name, so the attribute pointers in streamVao stay valid.
  if (n > streamCapacity) {
    streamCapacity = n * 2;
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(streamCapacity * sizeof(StreamVertex)), nullptr, GL_STREAM_DRAW);
    streamCursor = 0;
  }
  // With a capacity of 131072, a cursor at 131000 and 600 new vertices, the end would be 131600,
  // so writing restarts at 0.
  if (streamCursor + n > streamCapacity) {
    // Orphan the buffer: the driver hands out fresh storage while earlier draws still read the old one.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(streamCapacity * sizeof(StreamVertex)), nullptr, GL_STREAM_DRAW);
    streamCursor = 0;
  }
  glBufferSubData(GL_ARRAY_BUFFER, GLsizeiptr(streamCursor * sizeof(StreamVertex)),
                  GLsizeiptr(n * sizeof(StreamVertex)), v);
  // The first-vertex argument selects this batch, which spares resetting the attribute pointers
  // for each draw.
  glDrawArrays(GL_TRIANGLES, GLint(streamCursor), GLsizei(n));
  streamCursor += n;
  ++stats.drawCalls;
  stats.triangles += int(n / 3);
}

void GlRenderer::Impl::DrawMesh(const GpuMesh& g) {
  glBindVertexArray(g.vao);
  glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
  ++stats.drawCalls;
  stats.triangles += g.indexCount / 3;
}

// Appends two triangles that share the diagonal from p00 to p11 and have the same winding. Corners
// given in order around the quad fill it without a gap. Nothing is drawn until verts is passed on.
void GlRenderer::Impl::PushQuad(Vec3 p00, Vec3 p10, Vec3 p11, Vec3 p01, Vec2 l00, Vec2 l10, Vec2 l11,
                                Vec2 l01, Vec4 color) {
  verts.push_back({p00, l00, color});
  verts.push_back({p10, l10, color});
  verts.push_back({p11, l11, color});
  verts.push_back({p00, l00, color});
  verts.push_back({p11, l11, color});
  verts.push_back({p01, l01, color});
}

void GlRenderer::Impl::UseSdf(const Mat4& vp) {
  sdf.Use();
  glUniformMatrix4fv(sdfU.viewProj, 1, GL_FALSE, &vp[0][0]);
}

// Writes to the program in use, so UseSdf has to come first.
void GlRenderer::Impl::SetSdf(const SdfParams& p) {
  glUniform1i(sdfU.kind, p.kind);
  glUniform4fv(sdfU.color, 1, &p.color[0]);
  glUniform4fv(sdfU.color2, 1, &p.color2[0]);
  glUniform4fv(sdfU.color3, 1, &p.color3[0]);
  glUniform4fv(sdfU.p0, 1, &p.p0[0]);
  glUniform4fv(sdfU.p1, 1, &p.p1[0]);
  glUniform4fv(sdfU.p2, 1, &p.p2[0]);
}

void GlRenderer::Impl::DrawBackground(const Camera* cam) {
  Color top = cam ? cam->backgroundTop : DEFAULT_BACKGROUND_TOP;
  Color bottom = cam ? cam->backgroundBottom : DEFAULT_BACKGROUND_BOTTOM;
  // Depth testing, depth writes and blending are off when this returns, also when the program is
  // missing; the passes that follow must set what they need. Without the program the clear colour
  // remains.
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  if (!NeedPrograms(PROGRAM_BACKGROUND)) return;
  background.Use();
  glUniform4f(bgU.top, top.r, top.g, top.b, top.a);
  glUniform4f(bgU.bottom, bottom.r, bottom.g, bottom.b, bottom.a);
  glUniform1f(bgU.aspect, float(width) / float(height));
  glBindVertexArray(emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.drawCalls;
}

void GlRenderer::Impl::Frame() {
  // Counted up before any drawing, so that Upload stamps meshes with this frame and Resolve sees
  // that its last average is out of date.
  ++frame;
  stats = {};
  EnsureTargets();
  UploadFont();
  glBindFramebuffer(GL_FRAMEBUFFER, samples ? msaaFbo : resolveFbo);
  glViewport(0, 0, width, height);
  glClearColor(0, 0, 0, 1);
  // glClear obeys the depth mask, and DrawBackground and PresentFrame both leave it off. Without
  // this line the old depth values would survive into the new frame.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  RenderScene& scene = RenderScene::Of(world);
  Camera* cam = Camera::Main(world);
  DrawBackground(cam);
  // The world pass sets its frame-wide uniforms on these three, and draws shadows and shapes with the sdf one.
  if (cam && NeedPrograms(PROGRAM_LIT | PROGRAM_SDF | PROGRAM_TEXT | PROGRAM_PARTICLE)) {
    SetupCamera(*cam);
    DrawOpaque(scene);
    DrawShadows(scene);
    CollectTransparent(scene);
    DrawTransparent();
  }
  // Outside the camera branch, so the UI is drawn even in a world with no main camera.
  DrawUi(scene);
  glBindVertexArray(0);

  hasFrame = true;
  bool drawn = false;
  // The present draw samples the frame as a texture, which leaves two cases: a multisampled
  // texture, or the plain resolve texture where DrawsPresent allows it. Anything else is left to
  // the blits.
  if (settings.presentToDefaultFramebuffer && !presentBroken && (msaaIsTexture || (!samples && DrawsPresent()))) {
    std::string why;
    drawn = PresentFrame(why);
    if (!drawn) {
      // Not fatal: the blits below show the frame (they read a multisampled texture as well as a renderbuffer).
      LogError("render", Str(why, "; frames are shown by blits from now on"));
      // Keeps later frames from compiling the same failing shader again.
      presentBroken = true;
    }
  }
  // Off screen nothing is shown: the samples are averaged only when ReadPixels asks for them.
  if (!drawn && settings.presentToDefaultFramebuffer) {
    // Does nothing for a single-sampled frame, which is already in resolveFbo.
    Resolve();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (frame % 120 == 0) PruneMeshes();
}

void GlRenderer::Render() {
  if (!impl_->ready) return;
  impl_->Frame();
}

// Gives the last drawn frame as RGBA bytes, top row first, and false if there is none. Averaging
// happens here when the frame was multisampled and not yet resolved.
bool GlRenderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
  Impl& m = *impl_;
  if (!m.ready || !m.hasFrame) return false;
  m.Resolve();
  // The allocated size, not the wanted one: SetTargetSize may have been called since the frame was
  // drawn.
  width = m.fboWidth;
  height = m.fboHeight;
  rgba.resize(size_t(width) * size_t(height) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m.resolveFbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // GL's first row is the bottom one; images start at the top.
  size_t row = size_t(width) * 4;
  std::vector<uint8_t> tmp(row);
  // Swaps rows from the outside in. For a height of 5, rows 0 and 4 and rows 1 and 3 change
  // places, and row 2 stays.
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = rgba.data() + size_t(y) * row;
    uint8_t* b = rgba.data() + size_t(height - 1 - y) * row;
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
  return true;
}

}  // namespace sm
