/*
 * Closes the gate's rod when the player leaves the trigger, and offers a barrier pass that opens
 * the same rod.
 */
#include "game/missions/gate_rod.hpp"

#include "game/missions/animator_flag.hpp"
#include "game/missions/barrier_pass.hpp"
#include "game/missions/marker_tags.hpp"
#include "game/missions/trigger_route.hpp"

namespace convoy::game {

const TriggerRoutes<doorrod>& doorrod::triggerRoutes() {
    // Closing an already closed rod sets the flag again and changes nothing else.
    static constexpr TriggerRoute<doorrod> exit[] = {
        {marker_tags::kPlayer, nullptr, [](doorrod& s) { closeRod(s.policerods, kPoliceRodFlag); }},
    };
    // The enter table is empty, so only leaving has a route.
    static constexpr TriggerRoutes<doorrod> routes{{}, AfterRouting::KeepOther, exit, {}};
    return routes;
}

void doorrod::onTriggerExit(engine::Collider& other) {
    routeExit(*this, triggerRoutes(), other);
}

engine::Sequence doorrod::POLICERODDELAY() {
    // The truck comes from a lookup of the active army truck, as this script has no truck field;
    // camera and rod are its own.
    return barrierPass(ObjectSlot::activeArmyTruck(*this), cam, policerods, kPoliceRodFlag);
}

}  // namespace convoy::game
