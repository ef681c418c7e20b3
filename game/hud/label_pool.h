#pragma once
/// LabelPool: the scene's one source of floating labels. It hands out TweenLabel clones from an object pool and
/// shows a text at a world position with a fixed look: fade and grow in from one unit below (0.2 s), hold (0.6 s),
/// then fade, shrink and rise two units (0.3 s), and back into the pool 1.1 s after it appeared.
///
/// The newest pool created wins (an older one is destroyed); the static calls do nothing while none is registered.
#include <string>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace sm {

class ObjectPool;
class TweenLabel;

class LabelPool : public Component {
  SM_COMPONENT(LabelPool, Component)
  static void Reflect(TypeBuilder<LabelPool>& t);

  Ref<ObjectPool> pool;  // its template is a scene object carrying a TweenLabel

  /// The live pool (reads as none once destroyed).
  static inline Ref<LabelPool> instance;

  /// A label from the live pool, or nullptr (no pool, or the pool is at capacity).
  [[nodiscard]] static TweenLabel* GetLabel();
  /// A clone under this object (local placement kept), switched on and with no saved origin, so that every use
  /// plays like the first; nullptr when the pool gives none.
  [[nodiscard]] TweenLabel* SpawnLabel();
  /// Returns `labelGO` to the live pool after `delay` seconds.
  static void Despawn(Object* labelGO, float delay);
  /// The fixed-look label with `showString` at the world `position`; nothing when no label can be had.
  static void Show(Vec3 position, std::string showString);
  /// Show at this object's position with the template's current text (an editor test action).
  void Show();

  void Awake() override;
  void Start() override;
};

}  // namespace sm
