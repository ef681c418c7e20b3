/*
 * Maps layer names to numbers by scanning the project's name table, and folds name lists into a
 * mask one name at a time.
 */
#include "platform/physics/layer_mask.h"

#include "platform/core/log.h"
#include "platform/physics/physics_settings.h"

namespace sm {

int LayerMask::NameToLayer(std::string_view name) {
  // Unnamed layers are empty strings in the table, so an empty name would match the first of them.
  if (name.empty()) return -1;
  const auto& names = PhysicsSettings::Project().layerNames;
  for (int i = 0; i < LAYER_COUNT; ++i)
    if (names[size_t(i)] == name) return i;
  return -1;
}

std::string_view LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= LAYER_COUNT) return {};
  // The view points into the project settings' string: copy it to keep it past a SetProject.
  return PhysicsSettings::Project().layerNames[size_t(layer)];
}

static uint32_t AddName(uint32_t mask, std::string_view name) {
  int layer = LayerMask::NameToLayer(name);
  if (layer < 0) {
    LogWarning("physics", Str("LayerMask.GetMask: no layer named '", name, "'"));
    return mask;
  }
  // Layer 3 adds 0x8; a repeated name changes nothing.
  return mask | (1u << layer);
}

uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  uint32_t mask = 0;
  for (std::string_view n : names) mask = AddName(mask, n);
  return mask;
}

uint32_t LayerMask::GetMask(std::span<const std::string> names) {
  uint32_t mask = 0;
  for (const std::string& n : names) mask = AddName(mask, n);
  return mask;
}

}  // namespace sm
