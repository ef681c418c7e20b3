#pragma once
/// A saved set of rigid-body constraint flags, kept by value so that a frozen body can be released to what it had.
#include "platform/core/type_registry.h"
#include "platform/physics/rigidbody.h"

namespace sm {

/// The freeze flags of one rigid body (position X, Y, Z and rotation X, Y, Z; None is 0, FreezeAll 126).
struct RigidbodyData {
  RigidbodyConstraints constraints = RigidbodyConstraints::None;

  static void Reflect(RecordBuilder<RigidbodyData>& b) { b.Field<&RigidbodyData::constraints>("constraints"); }
};

}  // namespace sm
