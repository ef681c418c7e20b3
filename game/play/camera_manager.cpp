/*
 * Moves one agent transform on behalf of static calls that find the manager through instance.
 * Follow only stores the body, offset and mode; Update then writes the agent's position every
 * frame until Freeze clears them. HardLookAt and SmoothLookAt write to the agent directly and
 * leave the follow state alone.
 */
#include "game/play/camera_manager.h"

#include "PelluxRunTime/tween/tween_ext.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/rig/virtual_camera.h"

namespace sm {

void CameraManager::Reflect(TypeBuilder<CameraManager>& t) {
  t.Field<&CameraManager::normalCam>("normalCam");
  t.Field<&CameraManager::cameraAgent>("cameraAgent");
  t.Field<&CameraManager::followTransform>("followTransform");
  t.Field<&CameraManager::followOffset>("followOffset");
  t.Field<&CameraManager::followMode>("followMode");
}

void CameraManager::Awake() {
  CameraManager* older = instance.get();
  // The newest manager replaces the older one. The checks keep it from destroying itself if it is
  // already the instance, and from destroying one that is already going away.
  if (older && older != this && !older->isDestroying()) world().Destroy(older);
  instance = this;
}

void CameraManager::Update() {
  if (!followMode) return;
  Transform* agent = cameraAgent.get();
  const Transform* followed = followTransform.get();
  // A followed object that went away without a Freeze leaves the agent where it was.
  if (agent && followed) agent->SetPosition(followed->position() + followOffset);
}

void CameraManager::Follow(Transform* body) { Follow(body, Vec3(0.0f)); }

void CameraManager::Follow(Transform* body, Vec3 offset) {
  CameraManager* m = instance.get();
  if (!m) return;
  m->followTransform = body;
  m->followOffset = offset;
  m->followMode = true;
}

void CameraManager::Freeze() {
  CameraManager* m = instance.get();
  if (!m || !m->followMode) return;
  m->followTransform = nullptr;
  m->followOffset = Vec3(0.0f);
  m->followMode = false;
}

void CameraManager::HardLookAt(Vec3 pos) {
  CameraManager* m = instance.get();
  if (!m) return;
  // This does not end following: in follow mode with a live body, the next Update overwrites the
  // position.
  if (Transform* agent = m->cameraAgent.get()) agent->SetPosition(pos);
}

void CameraManager::SmoothLookAt(Vec3 pos, float time) {
  CameraManager* m = instance.get();
  if (!m) return;
  Transform* agent = m->cameraAgent.get();
  if (!agent) return;
  // The id is kept in smoothTween so that a later glide can replace this one.
  TweenExt::setTweenId(TweenExt::TweenPos(agent, pos, time).SetEase(EaseType::EaseInOutQuad), m->smoothTween);
}

}  // namespace sm
