/*
 * Runs the camera rig for one world: it picks the live virtual camera, copies its pose and lens to
 * the brains, and shakes the listeners. Components register themselves here, and AddImpulse stores
 * signals that SampleImpulses later sums for a given place. UpdateRig depends on its order:
 * expired impulses go first, the live camera moves before brains copy it, and listeners not
 * already handled with a brain come last.
 */
#include "platform/rig/rig_system.h"

#include <algorithm>

#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/rig/camera_brain.h"
#include "platform/rig/virtual_camera.h"

namespace sm {
namespace {
template <class T>
void Erase(std::vector<T*>& v, T* x) {
  v.erase(std::remove(v.begin(), v.end(), x), v.end());
}
}  // namespace

CameraRigSystem::CameraRigSystem(World& w) {
  world = &w;
  order = ORDER;
  impulses_.reserve(MAX_IMPULSES);
}

// Returns a new, higher number on each call, even for a camera already listed. Between cameras of
// equal priority, activeCamera picks the one with the higher activationSerial.
uint64_t CameraRigSystem::Register(VirtualCamera* c) {
  if (std::find(cameras_.begin(), cameras_.end(), c) == cameras_.end()) cameras_.push_back(c);
  return ++serial_;
}
void CameraRigSystem::Unregister(VirtualCamera* c) { Erase(cameras_, c); }
void CameraRigSystem::Register(CameraBrain* b) {
  if (std::find(brains_.begin(), brains_.end(), b) == brains_.end()) brains_.push_back(b);
}
void CameraRigSystem::Unregister(CameraBrain* b) { Erase(brains_, b); }
void CameraRigSystem::Register(ImpulseListener* l) {
  if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) listeners_.push_back(l);
}
void CameraRigSystem::Unregister(ImpulseListener* l) { Erase(listeners_, l); }

VirtualCamera* CameraRigSystem::activeCamera() const {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* c : cameras_) {
    if (!c->isActiveAndEnabled()) continue;
    if (!best || c->priority > best->priority ||
        (c->priority == best->priority && c->activationSerial() > best->activationSerial()))
      best = c;
  }
  return best;
}

double CameraRigSystem::Now(bool unscaled) const {
  return unscaled ? world->clock().unscaledTime : world->clock().time;
}

void CameraRigSystem::AddImpulse(const ImpulseSignal& signal, Vec3 velocity, Vec3 position, float spread,
                                 int channel, bool unscaledTime) {
  // Also rejects a NaN duration, which would never satisfy the expiry test in UpdateRig and so
  // would stay in the list.
  if (!(signal.duration > 0)) return;
  // New impulses go to the back and expiry keeps the order, so the front is the oldest. The cap
  // also keeps the list within the capacity reserved at construction.
  if (impulses_.size() >= MAX_IMPULSES) impulses_.erase(impulses_.begin());
  impulses_.push_back({signal, velocity, position, spread, channel, unscaledTime, Now(unscaledTime),
                       ++impulseCounter_ * 0x9E3779B9U});
}

Vec3 CameraRigSystem::SampleImpulses(Vec3 where, int channelMask) const {
  Vec3 sum(0);
  for (const Impulse& i : impulses_) {
    if (!(i.channel & channelMask)) continue;
    float weight = 1;
    if (i.spread > 0) {
      // Linear falloff: with a spread of 10, a listener 4 away gets 0.6 of the signal.
      weight = 1 - math::Magnitude(where - i.position) / i.spread;
      if (weight <= 0) continue;
    }
    float t = float(Now(i.unscaled) - i.start);
    sum += i.signal.Evaluate(t, i.velocity, i.seed) * weight;
  }
  return sum;
}

size_t CameraRigSystem::liveImpulseCount() const {
  size_t n = 0;
  // Expired impulses stay in the list until the next UpdateRig, so the age is tested here as well.
  for (const Impulse& i : impulses_)
    if (Now(i.unscaled) - i.start < i.signal.duration) ++n;
  return n;
}

void CameraRigSystem::UpdateRig() {
  impulses_.erase(std::remove_if(impulses_.begin(), impulses_.end(),
                                 [this](const Impulse& i) { return Now(i.unscaled) - i.start >= i.signal.duration; }),
                  impulses_.end());

  VirtualCamera* live = activeCamera();
  if (live) {
    // The first brain sets the clock of the shared camera update; scenes have one brain.
    bool unscaled = !brains_.empty() && brains_.front()->ignoreTimeScale;
    const Clock& k = world->clock();
    live->UpdateCamera(unscaled ? k.unscaledDeltaTime : k.deltaTime);
  }

  for (CameraBrain* b : brains_) {
    if (!b->isActiveAndEnabled()) continue;
    b->active_ = live;
    b->lens_ = live ? live->lens : b->defaultLens;
    if (live) {
      Transform* t = b->transform();
      Transform* src = live->transform();
      t->SetPositionAndRotation(src->position(), src->rotation());
      // The shake goes on top of the fresh pose; the listener pass below must not take it back again.
      if (auto* l = b->gameObject()->GetComponent<ImpulseListener>(); l && l->isActiveAndEnabled()) {
        // The pose was just overwritten and holds no shake. CurrentOffset subtracts appliedOffset
        // to find where it listens from, so last frame's value would shift that place.
        l->appliedOffset = Vec3(0);
        Vec3 offset = l->CurrentOffset();
        t->SetPosition(t->position() + offset);
        // Recorded so that the listener pass can take this shake back once no virtual camera is
        // live and the pose is no longer overwritten.
        l->appliedOffset = offset;
      }
    }
    // Done without a live camera too, so the render Camera returns to the default lens.
    if (auto* cam = b->gameObject()->GetComponent<Camera>()) {
      const LensSettings& l = b->lens_;
      cam->fieldOfView = l.fieldOfView;
      cam->nearClipPlane = l.nearClipPlane;
      cam->farClipPlane = l.farClipPlane;
      cam->orthographic = l.orthographic;
      cam->orthographicSize = l.orthographicSize;
    }
    if (b->onLensChanged) b->onLensChanged(b->lens_);
  }

  for (ImpulseListener* l : listeners_) {
    if (!l->isActiveAndEnabled()) continue;
    auto* b = l->gameObject()->GetComponent<CameraBrain>();
    if (live && b && b->isActiveAndEnabled()) continue;  // done above
    Vec3 offset = l->CurrentOffset();
    Transform* t = l->transform();
    // Swaps last frame's offset for the new one: an object resting at 5 with offset 0.2 stands at
    // 5.2, and a new offset of 0.05 puts it at 5.05. Once the impulses end it is back at 5.
    t->SetPosition(t->position() - l->appliedOffset + offset);
    l->appliedOffset = offset;
  }
}

}  // namespace sm
