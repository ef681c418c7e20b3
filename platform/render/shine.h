#pragma once
/// The shine material: an overlay drawn over an object (on a child mesh a hair larger than it) that adds a band of
/// light between two edges, optionally shaped by a highlight texture that slides across.
///
/// A material with shader SHINE_SHADER is drawn after the opaque world, blended over it, without writing depth. Its
/// coordinate across the surface runs 0..1, turned by TEXTURE_ROTATION degrees; light shows where that coordinate
/// lies between EDGE_1 and EDGE_2 (in either order), in MAIN_COLOR (alpha is the strength). The coordinate is
/// measured on screen: along the camera's right and up from the object's origin, over the mesh's extent, so a sweep
/// crosses the side the player sees whatever way the object is turned. When the material has a "_BaseMap" texture,
/// the band is also multiplied by it, sampled at (coordinate, across) × its scale + its offset + (TEXTURE_OFFSET,
/// 0), so moving TEXTURE_OFFSET slides it.
namespace sm {

inline constexpr const char* SHINE_SHADER = "Shine";
inline constexpr const char* SHINE_MAIN_COLOR = "MAIN_COLOR";
inline constexpr const char* SHINE_EDGE_1 = "EDGE_1";
inline constexpr const char* SHINE_EDGE_2 = "EDGE_2";
inline constexpr const char* SHINE_TEXTURE_OFFSET = "TEXTURE_OFFSET";
inline constexpr const char* SHINE_TEXTURE_ROTATION = "TEXTURE_ROTATION";

}  // namespace sm
