#pragma once
// The tags of the markers each mission script routes, as the scripts' routing
// tables test them and the scene generator writes them. A tag is part of the
// scene format: the scripts compare it exactly, case and spelling included.
// This header depends on nothing, so the scene generator takes the tags from
// here without linking the game.

#include <string_view>

namespace convoy::game::marker_tags {

/// The player truck's tag, which checkpoints, gates and the escort rig's boarding test.
inline constexpr std::string_view kPlayer = "Player";

namespace truck_controler {  // TRUCK_CONTROLER, the player truck's script (level 0)
inline constexpr std::string_view kCompletion = "Complete";
inline constexpr std::string_view kPickup = "levl1";
inline constexpr std::string_view kFirstBarrier = "Barrier";
inline constexpr std::string_view kFirstBarrierOtherSide = "Barrier1";
inline constexpr std::string_view kSecondBarrier = "barri2";
inline constexpr std::string_view kThirdBarrier = "barri3";
}  // namespace truck_controler

namespace level_one {  // levelOne, level 1's escort rig: the truck controller's barriers
inline constexpr std::string_view kBoarding = kPlayer;
using truck_controler::kFirstBarrier;
using truck_controler::kFirstBarrierOtherSide;
using truck_controler::kSecondBarrier;
using truck_controler::kThirdBarrier;
}  // namespace level_one

namespace prison_transfer {  // leveltwopresionor
inline constexpr std::string_view kPrisonGate = "Prisonrcube";
inline constexpr std::string_view kCompletion = "complete";
inline constexpr std::string_view kFirstBarrier = "polr1";
inline constexpr std::string_view kSecondBarrier = "polr2";
}  // namespace prison_transfer

namespace tanker_supply {  // TANKERSUPLY
inline constexpr std::string_view kCompletion = "compl";
inline constexpr std::string_view kFirstBarrier = "br1";
inline constexpr std::string_view kSecondBarrier = "br2";
}  // namespace tanker_supply

namespace level_five {  // l5
inline constexpr std::string_view kCompletion = "cmplte";
inline constexpr std::string_view kFirstBarrier = "br4";
inline constexpr std::string_view kSecondBarrier = "br5";
}  // namespace level_five

namespace patrol_level {  // L6 and l7
inline constexpr std::string_view kCompletion = "compl";
inline constexpr std::string_view kFirstBarrier = "br6";
inline constexpr std::string_view kSecondBarrier = "br7";
}  // namespace patrol_level

namespace barrier_finish {  // ffr, the harbour level's gate and far quay
inline constexpr std::string_view kBarrier = "br3";
inline constexpr std::string_view kCompletion = "compt";
}  // namespace barrier_finish

namespace failure_zone {  // FAILEDS: the truck's sensor that only the water meets
inline constexpr std::string_view kInWater = "failedinwater";
}  // namespace failure_zone

}  // namespace convoy::game::marker_tags
