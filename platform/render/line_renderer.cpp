/*
 * Holds the point access and scene registration of a line. Points stay in the space they were
 * given in, and WorldPoint converts them on each call, so a moved transform shows up without
 * rewriting the list. Enabling adds the line to its world's RenderScene and disabling removes it.
 */
#include "platform/render/line_renderer.h"

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/render_scene.h"

namespace sm {

void LineRenderer::Reflect(TypeBuilder<LineRenderer>& t) {
  t.Field<&LineRenderer::positions>("positions");
  t.Field<&LineRenderer::useWorldSpace>("useWorldSpace");
  t.Field<&LineRenderer::loop>("loop");
  t.Field<&LineRenderer::startWidth>("startWidth");
  t.Field<&LineRenderer::endWidth>("endWidth");
  t.Field<&LineRenderer::colorGradient>("colorGradient");
  t.Field<&LineRenderer::numCapVertices>("numCapVertices");
  t.Field<&LineRenderer::sortingOrder>("sortingOrder");
  // Registered as "material", unlike the member's own name.
  t.Field<&LineRenderer::materialRef>("material");
}

void LineRenderer::SetPosition(int i, Vec3 p) {
  // The signed test comes before the size_t cast, which would turn -1 into a huge index.
  if (i < 0 || i >= positionCount()) {
    LogWarning("render", Str("LineRenderer.SetPosition: index ", i, " is outside 0..", positionCount() - 1));
    return;
  }
  positions[size_t(i)] = p;
}

Vec3 LineRenderer::GetPosition(int i) const {
  if (i < 0 || i >= positionCount()) {
    LogWarning("render", Str("LineRenderer.GetPosition: index ", i, " is outside 0..", positionCount() - 1));
    return Vec3(0);
  }
  return positions[size_t(i)];
}

Vec3 LineRenderer::WorldPoint(int i) const {
  // No range check here, unlike GetPosition: i must lie in 0..positionCount() - 1.
  Vec3 p = positions[size_t(i)];
  return useWorldSpace ? p : transform()->TransformPoint(p);
}

void LineRenderer::OnEnable() { RenderScene::Of(world()).Add(this); }
void LineRenderer::OnDisable() { RenderScene::Of(world()).Remove(this); }

}  // namespace sm
