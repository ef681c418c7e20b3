#pragma once
/// Registers the service component types with the type registry, for content files. Idempotent.

namespace sm {

void RegisterServicesTypes();

}  // namespace sm
