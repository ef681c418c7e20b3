#include "platform/services/services_types.h"

#include "platform/core/core_types.h"
#include "platform/core/type_registry.h"
#include "platform/input/input_types.h"
#include "platform/render/render_types.h"
#include "platform/services/object_pool.h"
#include "platform/services/path_component.h"
#include "platform/services/spline.h"
#include "platform/services/spline_mesh_bender.h"
#include "platform/services/virtual_joystick.h"

namespace sm {

void RegisterServicesTypes() {
  RegisterCoreTypes();
  RegisterInputTypes();
  RegisterRenderTypes();
  TypeRegistry::Register<ObjectPool>();
  TypeRegistry::Register<VirtualJoystick>();
  TypeRegistry::Register<PathComponent>();
  TypeRegistry::Register<Spline>();
  TypeRegistry::Register<SplineMeshBender>();
}

}  // namespace sm
