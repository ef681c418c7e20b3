#pragma once
/// Registers every component type the game's content may name, for all modules, in one place.
namespace softmerge {

/// Registers the component types of every module (idempotent). Call once at start-up, before content is read.
void RegisterAllTypes();

}  // namespace softmerge
