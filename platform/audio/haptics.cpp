/*
 * Counts a requested tap in the current world, then passes it to one process-wide callback; either
 * step is skipped when its world or callback is absent.
 */
#include "platform/audio/haptics.h"

#include "platform/core/world.h"

namespace sm {
namespace {
// Constructed on first call, so a device can be installed even during static initialisation.
std::function<void(HapticImpact)>& Device() {
  static std::function<void(HapticImpact)> device;
  return device;
}
}  // namespace

void Haptics::Play(HapticImpact kind) {
  if (World* w = World::Current()) ++w->GetSystem<HapticsSystem>().counts_[size_t(kind)];
  if (auto& d = Device()) d(kind);
}

int Haptics::mediumImpactCount() {
  World* w = World::Current();
  return w ? w->GetSystem<HapticsSystem>().count(HapticImpact::Medium) : 0;
}

void Haptics::SetDevice(std::function<void(HapticImpact)> device) { Device() = std::move(device); }

bool Haptics::hasDevice() { return bool(Device()); }

}  // namespace sm
