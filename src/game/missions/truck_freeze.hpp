#pragma once
// Freezing a truck holds it where it stands during a cut scene or at a barrier:
// its physics body turns kinematic, stops answering forces and stays put.
// Releasing hands it back to physics. Trigger overlaps are tracked apart from
// contacts, so a frozen truck stays inside the markers it stands in.

#include "game/missions/object_slot.hpp"

namespace convoy::game {

/// Sets the kinematic flag of the truck's physics body; a truck without one is a scene fault.
void freeze(const ObjectSlot& truck);
/// Clears it: the body is under physics control again.
void release(const ObjectSlot& truck);

}  // namespace convoy::game
