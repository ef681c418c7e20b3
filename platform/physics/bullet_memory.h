#pragma once
// Internal to platform/physics: where Bullet's memory comes from.

#include <cstddef>

namespace sm {

/// Makes Bullet allocate through the global operator new (16-byte aligned, the alignment Bullet asks for) instead of
/// its own malloc, so that what counts or replaces operator new sees Bullet too. Process-wide and once: the first
/// PhysicsWorld does it before making any Bullet object, and later calls do nothing. Bullet objects a process makes
/// by itself before its first PhysicsWorld must be freed before it.
void RouteBulletMemory();
/// Puts `count` blocks of `size` bytes (small ones only) where Bullet's next allocations of that size take them
/// from, so that they allocate nothing; for objects made ahead of play. Blocks Bullet frees go there too.
void ReserveBulletMemory(size_t size, int count);

}  // namespace sm
