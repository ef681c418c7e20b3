#pragma once
/// GLSL sources of the built-in shaders (one source per program, both stages; see gl_program.h).
namespace sm::gl::shaders {

/// Meshes: hemisphere ambient, a wrapped key light, two-lobe specular and a fresnel rim; glass adds edge
/// opacity.
extern const char* const LIT;
/// The full-screen background gradient.
extern const char* const BACKGROUND;
/// Analytic 2D shapes on quads: discs, rings, arcs, dashes, rounded rectangles, capsules, blob shadows, UI
/// images.
extern const char* const SDF;
/// Signed-distance glyphs with outline.
extern const char* const TEXT;
/// Particle dots and confetti.
extern const char* const PARTICLE;

}  // namespace sm::gl::shaders
