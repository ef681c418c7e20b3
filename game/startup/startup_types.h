#pragma once
/// Registers every component type the game's content may name: those of the play and the HUD and, through them,
/// of every module below.
namespace sm {

/// Idempotent; StartGame calls it.
void RegisterStartupTypes();

}  // namespace sm
