#pragma once
// Boolean flags on the animation controller of a scene object: a barrier rod
// opens while its rod flag is true and closes when it is false; the tanker's
// pipe and the helicopter play on flags of their own. The flag is always set on
// the controller of the object the field refers to, never on a child.

#include <string_view>

#include "game/missions/object_slot.hpp"

namespace convoy::game {

// The rod flags the barrier rods' controllers define. Scene assets rely on the names.
inline constexpr std::string_view kPoliceRodFlag = "POLICEROD";
inline constexpr std::string_view kRod2Flag = "rod2";
inline constexpr std::string_view kRod3Flag = "rod3";

/// Sets `flag` on the object's Animator; an object without one is a scene fault.
void setAnimatorFlag(const ObjectSlot& target, std::string_view flag, bool value);

/// Plays the rod's opening (its rod flag true), with the motor's sound.
void openRod(const ObjectSlot& rod, std::string_view rodFlag);
/// Plays the rod's closing (its rod flag false), with the motor's sound.
void closeRod(const ObjectSlot& rod, std::string_view rodFlag);

}  // namespace convoy::game
