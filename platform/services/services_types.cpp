/*
 * Enters the component types of the services layer in the type registry, after those of the core,
 * input and render layers. One call to the function covers all four groups, and it does nothing
 * beyond making these calls in order.
 */
#include "platform/services/services_types.h"

#include "platform/core/core_types.h"
#include "platform/core/type_registry.h"
#include "platform/input/input_types.h"
#include "platform/render/render_types.h"
#include "platform/services/deformable.h"
#include "platform/services/deformer.h"
#include "platform/services/deformers_axial.h"
#include "platform/services/deformers_shape.h"
#include "platform/services/deformers_wave.h"
#include "platform/services/object_pool.h"
#include "platform/services/path_component.h"
#include "platform/services/spline.h"
#include "platform/services/curve_mesh.h"
#include "platform/services/virtual_joystick.h"

namespace sm {

void RegisterServicesTypes() {
  // The other layers come first, so a caller that needs the service types does not have to
  // register the layers below them separately.
  RegisterCoreTypes();
  RegisterInputTypes();
  RegisterRenderTypes();
  // Only the type itself is named here. ObjectPool, PathComponent and Spline list their fields and
  // methods in their own Reflect functions, so a new field is added there, while a new component
  // type needs its own line in this list.
  TypeRegistry::Register<ObjectPool>();
  TypeRegistry::Register<VirtualJoystick>();
  TypeRegistry::Register<Deformable>();
  TypeRegistry::Register<Deformer>();
  TypeRegistry::Register<BendDeformer>();
  TypeRegistry::Register<BoundedBendDeformer>();
  TypeRegistry::Register<BulgeDeformer>();
  TypeRegistry::Register<RadialSkewDeformer>();
  TypeRegistry::Register<SkewDeformer>();
  TypeRegistry::Register<SquashAndStretchDeformer>();
  TypeRegistry::Register<TaperDeformer>();
  TypeRegistry::Register<TwirlDeformer>();
  TypeRegistry::Register<TwistDeformer>();
  TypeRegistry::Register<CubifyDeformer>();
  TypeRegistry::Register<CylindrifyDeformer>();
  TypeRegistry::Register<SpherifyDeformer>();
  TypeRegistry::Register<MagnetDeformer>();
  TypeRegistry::Register<MeltDeformer>();
  TypeRegistry::Register<CurveDisplaceDeformer>();
  TypeRegistry::Register<CurveScaleDeformer>();
  TypeRegistry::Register<LatheDisplaceDeformer>();
  TypeRegistry::Register<RadialCurveDeformer>();
  TypeRegistry::Register<TravellingDeformer>();
  TypeRegistry::Register<RippleDeformer>();
  TypeRegistry::Register<SineDeformer>();
  TypeRegistry::Register<StarDeformer>();
  TypeRegistry::Register<WaveDeformer>();
  TypeRegistry::Register<PathComponent>();
  TypeRegistry::Register<Spline>();
  TypeRegistry::Register<CurveMesh>();
}

}  // namespace sm
