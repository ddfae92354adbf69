#pragma once
// The barrier pass: how a truck is let through a police barrier. The truck is
// held and the barrier camera shows the rod while it opens, then control comes
// back. Many scripts own one or more of these under their own names, each with
// its truck, barrier camera, rod and rod flag:
//
//     Sequence TANKERSUPLY::br1() { return barrierPass(trucks, cam, policerods, kPoliceRodFlag); }
//
// Step by step: freeze the truck and show the camera, wait 2 s; open the rod,
// wait 2 s; hide the camera and release the truck, wait 10 s; end. The pass
// never closes its rod: rods close only on a script's exit routing.
//
// The slots point at the script's fields, so every step reads them when it runs.

#include <string_view>

#include "engine/sequence.hpp"
#include "game/missions/object_slot.hpp"

namespace convoy::game {

struct BarrierPassTiming {
    static constexpr double kCameraLead = 2.0;     ///< truck held, camera on, before the rod moves
    static constexpr double kRodOpening = 2.0;     ///< the rod's opening plays
    static constexpr double kAfterRelease = 10.0;  ///< the copy lingers, doing nothing, then ends
};

/// A new barrier pass; `rodFlag` must outlive it (use the rod flag constants).
engine::Sequence barrierPass(ObjectSlot truck, ObjectSlot camera, ObjectSlot rod, std::string_view rodFlag);

}  // namespace convoy::game
