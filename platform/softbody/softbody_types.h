#pragma once

namespace sm {

/// Registers the soft-body scene components (solver, actor, spawner, skin) so content can name them; idempotent.
void RegisterSoftbodyTypes();

}  // namespace sm
