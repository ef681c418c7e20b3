/*
 * Describes the fields of the vector shapes to the type system and puts enabled shapes on the
 * render scene's list. No geometry is built here; the shapes are plain data.
 */
#include "platform/render/shapes.h"

#include "platform/core/world.h"
#include "platform/render/render_scene.h"

namespace sm {

// Fields common to all shapes. The kind is left out because each shape's constructor fixes it.
void ShapeRenderer::Reflect(TypeBuilder<ShapeRenderer>& t) {
  t.Field<&ShapeRenderer::color>("color");
  t.Field<&ShapeRenderer::blendMode>("blendMode");
  t.Field<&ShapeRenderer::sortingOrder>("sortingOrder");
  t.Field<&ShapeRenderer::billboard>("billboard");
  t.Field<&ShapeRenderer::depthTest>("depthTest");
}

// `this` is a ShapeRenderer* here, so every concrete shape lands in the one shapes list. A
// subclass that overrides OnEnable or OnDisable must call these, or it is not listed or not
// removed.
void ShapeRenderer::OnEnable() { RenderScene::Of(world()).Add(this); }
void ShapeRenderer::OnDisable() { RenderScene::Of(world()).Remove(this); }

void LineShape::Reflect(TypeBuilder<LineShape>& t) {
  t.Field<&LineShape::start>("start");
  t.Field<&LineShape::end>("end");
  t.Field<&LineShape::thickness>("thickness");
  t.Field<&LineShape::roundCaps>("roundCaps");
  t.Field<&LineShape::dashed>("dashed");
  t.Field<&LineShape::dashSize>("dashSize");
  t.Field<&LineShape::dashSpacing>("dashSpacing");
  // Counted in periods, not world units: with dashes of 0.3 and gaps of 0.2, an offset of 0.5
  // shifts the pattern by 0.25 units.
  t.Field<&LineShape::dashOffset>("dashOffset");
}

void DiscShape::Reflect(TypeBuilder<DiscShape>& t) {
  t.Field<&DiscShape::type>("type");
  t.Field<&DiscShape::radius>("radius");
  // Straddles the radius: a ring of radius 1 and thickness 0.5 runs from 0.75 to 1.25.
  t.Field<&DiscShape::thickness>("thickness");
  t.Field<&DiscShape::angRadiansStart>("angRadiansStart");
  t.Field<&DiscShape::angRadiansEnd>("angRadiansEnd");
  t.Field<&DiscShape::dashed>("dashed");
  t.Field<&DiscShape::dashSize>("dashSize");
  t.Field<&DiscShape::dashSpacing>("dashSpacing");
  t.Field<&DiscShape::dashOffset>("dashOffset");
}

void RectangleShape::Reflect(TypeBuilder<RectangleShape>& t) {
  t.Field<&RectangleShape::type>("type");
  t.Field<&RectangleShape::width>("width");
  t.Field<&RectangleShape::height>("height");
  t.Field<&RectangleShape::cornerRadius>("cornerRadius");
  t.Field<&RectangleShape::thickness>("thickness");
  t.Field<&RectangleShape::useFill>("useFill");
  t.Field<&RectangleShape::fillStart>("fillStart");
  t.Field<&RectangleShape::fillEnd>("fillEnd");
  // Degrees, unlike the disc's arc angles, which are radians.
  t.Field<&RectangleShape::fillAngle>("fillAngle");
}

void SphereShape::Reflect(TypeBuilder<SphereShape>& t) { t.Field<&SphereShape::radius>("radius"); }

void TorusShape::Reflect(TypeBuilder<TorusShape>& t) {
  t.Field<&TorusShape::radius>("radius");
  // The tube's diameter, not its radius: with radius 1 and thickness 0.2 the torus reaches out to
  // 1.1.
  t.Field<&TorusShape::thickness>("thickness");
}

void ConeShape::Reflect(TypeBuilder<ConeShape>& t) {
  t.Field<&ConeShape::radius>("radius");
  t.Field<&ConeShape::length>("length");
  t.Field<&ConeShape::fillCap>("fillCap");
}

}  // namespace sm
