#pragma once
/// Registers the component types of the runtime library's motion helpers with the type registry, for content files, and those of the
/// modules it depends on.
namespace sm {

/// Idempotent; the game's start-up calls it (through the modules above) before any content is read.
void RegisterMotionTypes();

}  // namespace sm
