#include "PelluxRunTime/spawn/spawn_types.h"

#include "PelluxRunTime/spawn/event_timer.h"
#include "PelluxRunTime/spawn/object_erupt.h"
#include "PelluxRunTime/spawn/object_placer.h"
#include "platform/core/type_registry.h"

namespace sm {

void RegisterSpawnTypes() {
  TypeRegistry::Register<ObjectErupt>();
  TypeRegistry::Register<ObjectPlacer>();
  TypeRegistry::Register<EventTimer>();
}

}  // namespace sm
