#pragma once
/// PostProcessVolume: where and how strongly a post-processing profile applies. Data only: the renderer reads it.
///
/// A global volume applies everywhere at `weight`. A local one applies at `weight` inside its box (`size`, centred on
/// the object, axis-aligned in world space) and fades to nothing over `blendDistance` outside it.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace sm {

class World;

class PostProcessVolume final : public Component {
  SM_COMPONENT(PostProcessVolume, Component)
  static void Reflect(TypeBuilder<PostProcessVolume>& t);

  float weight = 1;          // 0..1 blend of this volume's effect
  float priority = 0;        // higher priority volumes are applied over lower ones
  bool isGlobal = true;
  Vec3 size{10, 10, 10};     // world units, local volumes only
  float blendDistance = 0;   // world units of fade outside the box, local volumes only
  std::string profile;       // content name of the effect settings

  /// Sets weight, clamped to 0..1.
  void SetWeight(float w);
  /// How much this volume applies for a camera at `cameraPosition` (0..1; 0 when disabled).
  [[nodiscard]] float EffectiveWeight(Vec3 cameraPosition) const;
  /// Every active volume of the world, sorted by ascending priority (the order to apply them in).
  static void Collect(const World& world, std::vector<PostProcessVolume*>& out);

  void Awake() override { SetWeight(weight); }
};

}  // namespace sm
