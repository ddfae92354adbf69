#pragma once
// The first level's boarding scene, shared by the player truck's mission script
// and the level one script: the truck is held while the soldiers wait, walk to
// it and are then shown seated on it; a short fade hands control back. 12.2 s
// of scaled time, with the driving controls hidden throughout.

#include "engine/sequence.hpp"
#include "game/missions/driving_controls.hpp"
#include "game/missions/object_slot.hpp"

namespace convoy::game {

/// The objects the boarding scene switches, as the script's fields.
struct BoardingCast {
    ObjectSlot camera;   ///< the boarding camera, shown in place of the driving camera
    ObjectSlot waiting;  ///< soldiers waiting to board
    ObjectSlot walking;  ///< soldiers walking to the truck
    ObjectSlot seated;   ///< soldiers seated on the truck, left on
    ObjectSlot fade;     ///< the fade overlay of the hand-back
};

struct BoardingTiming {
    static constexpr double kBeforeWalk = 6.0;
    static constexpr double kWalk = 6.0;
    static constexpr double kFade = 0.2;
};

engine::Sequence boardingScene(ObjectSlot truck, DrivingControls controls, BoardingCast cast);

}  // namespace convoy::game
