/*
 * Registers enabled cameras with the world's RenderScene and converts between world, viewport and
 * screen space. Screen functions scale by the pixel size and hand over to the viewport ones, which
 * share HalfExtents instead of inverting the projection matrix. The clamps on field of view and
 * near plane are therefore repeated in several methods and must stay equal, or picking would drift
 * from what is drawn.
 */
#include "platform/render/camera.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/world.h"
#include "platform/render/render_scene.h"

namespace sm {

void Camera::Reflect(TypeBuilder<Camera>& t) {
  t.Field<&Camera::fieldOfView>("fieldOfView");
  t.Field<&Camera::nearClipPlane>("nearClipPlane");
  t.Field<&Camera::farClipPlane>("farClipPlane");
  t.Field<&Camera::orthographic>("orthographic");
  t.Field<&Camera::orthographicSize>("orthographicSize");
  t.Field<&Camera::backgroundTop>("backgroundTop");
  t.Field<&Camera::backgroundBottom>("backgroundBottom");
  t.Field<&Camera::depth>("depth");
}

void Camera::OnEnable() { RenderScene::Of(world()).Add(this); }
void Camera::OnDisable() { RenderScene::Of(world()).Remove(this); }

Camera* Camera::Main(World& world) {
  const auto& cams = RenderScene::Of(world).cameras();
  // The tag takes precedence over list order; the front camera is used only when no tagged one is
  // found.
  for (Camera* c : cams)
    if (c->gameObject()->CompareTag("MainCamera")) return c;
  return cams.empty() ? nullptr : cams.front();
}

Camera* Camera::main() {
  World* w = World::Current();
  return w ? Main(*w) : nullptr;
}

int Camera::pixelWidth() const { return int(RenderScene::Of(world()).screenSize().x); }
int Camera::pixelHeight() const { return int(RenderScene::Of(world()).screenSize().y); }

Mat4 Camera::worldToCameraMatrix() const {
  const Transform* t = transform();
  // Scale is fixed at 1 so that a scaled transform does not stretch the view; the point
  // conversions likewise use only position and rotation.
  return glm::inverse(math::TRS(t->position(), t->rotation(), Vec3(1)));
}

Mat4 Camera::ProjectionMatrix(float aspectRatio) const {
  float n = std::max(1e-4f, nearClipPlane);
  // Keeps the depth range from collapsing: near 0.3 with far 0.1 gives f = 0.3003.
  float f = std::max(n * 1.001f, farClipPlane);
  if (orthographic) {
    float h = orthographicSize, w = h * aspectRatio;
    return glm::orthoLH_NO(-w, w, -h, h, n, f);
  }
  return glm::perspectiveLH_NO(math::Clamp(fieldOfView, 1, 179) * DEG2RAD, aspectRatio, n, f);
}

Vec2 Camera::HalfExtents() const {
  float a = aspect();
  if (orthographic) return {orthographicSize * a, orthographicSize};
  // At 60 degrees and aspect 2, tan(30°) = 0.577 gives half extents of about (1.155, 0.577).
  float t = std::tan(math::Clamp(fieldOfView, 1, 179) * DEG2RAD * 0.5f);
  return {t * a, t};
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
  const Transform* t = transform();
  Vec3 v = glm::inverse(t->rotation()) * (world - t->position());
  Vec2 h = HalfExtents();
  // A point on the camera plane has no projection; it is put at the centre rather than at infinity.
  float z = orthographic ? 1.0f : (std::abs(v.z) < 1e-7f ? 1e-7f : v.z);
  Vec2 ndc(v.x / (z * h.x), v.y / (z * h.y));
  // The z returned is the real depth, not the adjusted divisor. Behind the camera the division by
  // a negative z mirrors x and y, so callers must check its sign.
  return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, v.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  Vec3 vp = WorldToViewportPoint(world);
  return {vp.x * float(pixelWidth()), vp.y * float(pixelHeight()), vp.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
  Vec2 h = HalfExtents();
  Vec2 ndc(viewport.x * 2 - 1, viewport.y * 2 - 1);
  float z = viewport.z;
  // In perspective the offsets grow with z, so at z = 0 every viewport point gives the camera
  // position.
  Vec3 v = orthographic ? Vec3(ndc.x * h.x, ndc.y * h.y, z) : Vec3(ndc.x * h.x * z, ndc.y * h.y * z, z);
  const Transform* t = transform();
  return t->position() + t->rotation() * v;
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  return ViewportToWorldPoint({screen.x / float(pixelWidth()), screen.y / float(pixelHeight()), screen.z});
}

Ray Camera::ViewportPointToRay(Vec2 viewport) const {
  const Transform* t = transform();
  Vec2 h = HalfExtents();
  Vec2 ndc(viewport.x * 2 - 1, viewport.y * 2 - 1);
  float n = std::max(1e-4f, nearClipPlane);
  Ray r;
  if (orthographic) {
    r.origin = t->position() + t->rotation() * Vec3(ndc.x * h.x, ndc.y * h.y, n);
    r.direction = t->forward();
  } else {
    Vec3 d(ndc.x * h.x, ndc.y * h.y, 1);
    // d has z = 1, so d * n lies on the near plane. Normalising before this scaling would put the
    // origins on a sphere instead.
    r.origin = t->position() + t->rotation() * (d * n);
    r.direction = math::SafeNormalize(t->rotation() * d);
  }
  return r;
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
  return ViewportPointToRay({screen.x / float(pixelWidth()), screen.y / float(pixelHeight())});
}

}  // namespace sm
