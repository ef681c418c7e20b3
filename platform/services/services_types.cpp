#include "platform/services/services_types.h"

#include "platform/core/type_registry.h"
#include "platform/services/path_component.h"
#include "platform/services/spline.h"
#include "platform/services/spline_mesh_bender.h"

namespace sm {

void RegisterServicesTypes() {
  TypeRegistry::Register<PathComponent>();
  TypeRegistry::Register<Spline>();
  TypeRegistry::Register<SplineMeshBender>();
}

}  // namespace sm
