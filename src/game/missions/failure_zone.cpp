/*
 * Routes an entering object by its tag and activates the fail panel of the gameplay controller,
 * which is looked up on entry, so the zone needs no wired field of its own. Entering again just
 * activates the panel once more.
 */
#include "game/missions/failure_zone.hpp"

#include "game/flow/game_manager.hpp"
#include "game/missions/marker_tags.hpp"
#include "game/missions/object_slot.hpp"
#include "game/missions/trigger_route.hpp"

namespace convoy::game {

const TriggerRoutes<FAILEDS>& FAILEDS::triggerRoutes() {
    static constexpr TriggerRoute<FAILEDS> enter[] = {
        {marker_tags::failure_zone::kInWater, nullptr,
         [](FAILEDS& s) { gameplayController(s).FAILED_Panel->setActive(true); }},
    };
    static constexpr TriggerRoutes<FAILEDS> routes{enter, AfterRouting::KeepOther, {}, {}};
    return routes;
}

void FAILEDS::onTriggerEnter(engine::Collider& other) {
    routeEnter(*this, triggerRoutes(), other);
}

}  // namespace convoy::game
