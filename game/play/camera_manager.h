#pragma once
/// CameraManager: steers the camera indirectly by moving the camera agent, the proxy transform the scene's virtual
/// camera tracks. Any script can make the agent follow an object with an offset, freeze it, jump it to a point or
/// glide it there. The operations are static, act on the scene's one manager and do nothing without one; the newest
/// manager wins. While following, the per-frame write wins over a glide.
#include "PelluxRunTime/tween/tween_id.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace sm {

class VirtualCamera;

class CameraManager : public Component {
  SM_COMPONENT(CameraManager, Component)
  static void Reflect(TypeBuilder<CameraManager>& t);

  Ref<VirtualCamera> normalCam;    // the scene's usual virtual camera (held, not driven here)
  Ref<Transform> cameraAgent;      // the proxy the virtual camera tracks
  Ref<Transform> followTransform;  // the object followed, or none
  Vec3 followOffset{0};            // added to the followed object's world position
  bool followMode = false;         // whether the agent follows
  TweenID smoothTween;             // the running glide

  /// The current manager (reads as none once destroyed).
  static inline Ref<CameraManager> instance;

  /// Follow(body, zero offset).
  static void Follow(Transform* body);
  /// The agent follows `body` at `offset` (world units) from its next frame on.
  static void Follow(Transform* body, Vec3 offset);
  /// Stops following (the agent stays where it is); nothing at all when not following.
  static void Freeze();
  /// Puts the agent at the world point `pos` at once.
  static void HardLookAt(Vec3 pos);
  /// Glides the agent to the world point `pos` over `time` seconds (ease-in-out-quad), replacing a running glide.
  static void SmoothLookAt(Vec3 pos, float time);

  void Awake() override;
  void Update() override;
};

}  // namespace sm
