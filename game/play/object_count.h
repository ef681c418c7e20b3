#pragma once
/// ObjectCount: a diagnostic readout. It sets the target frame rate to 60 and, every 0.8 s, writes the number of
/// actors its soft-body actor spawner has spawned into the UI text on its object.
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace sm {

class ActorSpawner;

class ObjectCount : public Component {
  SM_COMPONENT(ObjectCount, Component)
  static void Reflect(TypeBuilder<ObjectCount>& t);

  /// Seconds between two readouts.
  static constexpr float INTERVAL = 0.8f;

  Ref<ActorSpawner> actorSpawner;  // counts the actors it has spawned

  void Start() override;

 private:
  void Refresh();
};

}  // namespace sm
