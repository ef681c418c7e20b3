/*
 * Hands the type registry the core types first, then the physics components, through one explicit
 * call per type.
 */
#include "platform/physics/physics_types.h"

#include "platform/core/core_types.h"
#include "platform/core/type_registry.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigidbody.h"

namespace sm {

void RegisterPhysicsTypes() {
  RegisterCoreTypes();
  // Collider is the base class of the four shapes after it; nothing here finds subclasses by
  // itself, so a new shape needs its own line.
  TypeRegistry::Register<Collider>();
  TypeRegistry::Register<SphereCollider>();
  TypeRegistry::Register<BoxCollider>();
  TypeRegistry::Register<CapsuleCollider>();
  TypeRegistry::Register<PlaneCollider>();
  TypeRegistry::Register<Rigidbody>();
  TypeRegistry::Register<Joint>();
  TypeRegistry::Register<HingeJoint>();
  TypeRegistry::Register<ConeTwistJoint>();
  TypeRegistry::Register<FixedJoint>();
}

}  // namespace sm
