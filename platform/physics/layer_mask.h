#pragma once
/// Layer masks: bit k set = layer k. Names come from the project physics settings (physics_settings.h).
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace sm {

class LayerMask {
 public:
  static constexpr uint32_t NONE = 0;
  static constexpr uint32_t ALL = 0xFFFFFFFFu;

  /// The layer number (0..31) of a named layer, or -1 when no layer has that name.
  [[nodiscard]] static int NameToLayer(std::string_view name);
  /// The name of layer 0..31, or "" when it is unnamed or out of range.
  [[nodiscard]] static std::string_view LayerToName(int layer);
  /// The mask of the named layers; an unknown name is logged and adds nothing.
  [[nodiscard]] static uint32_t GetMask(std::initializer_list<std::string_view> names);
  [[nodiscard]] static uint32_t GetMask(std::span<const std::string> names);
  /// The mask of one layer number (0 for numbers outside 0..31).
  [[nodiscard]] static constexpr uint32_t Of(int layer) {
    return layer >= 0 && layer < 32 ? (1u << layer) : 0u;
  }
  /// Whether `mask` contains layer 0..31.
  [[nodiscard]] static constexpr bool Contains(uint32_t mask, int layer) { return (mask & Of(layer)) != 0; }
};

}  // namespace sm
