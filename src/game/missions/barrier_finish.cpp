/*
 * Picks an action by the tag of the object entering the trigger: the barrier marker starts the
 * barrier pass as a named sequence, and the completion marker finishes the level through the win
 * panel.
 */
#include "game/missions/barrier_finish.hpp"

#include "game/missions/animator_flag.hpp"
#include "game/missions/barrier_pass.hpp"
#include "game/missions/level_finish.hpp"
#include "game/missions/marker_tags.hpp"
#include "game/missions/trigger_route.hpp"

namespace convoy::game {

const TriggerRoutes<ffr>& ffr::triggerRoutes() {
    using namespace marker_tags::barrier_finish;
    // The lambdas capture nothing and get the script as an argument, so one constant table serves
    // all instances.
    static constexpr TriggerRoute<ffr> enter[] = {
        {kBarrier, nullptr, [](ffr& s) { s.startSequence("POLICERODDELAY4", s.POLICERODDELAY4()); }},
        {kCompletion, nullptr, [](ffr& s) { finishWithWinPanel(s); }},
    };
    static constexpr TriggerRoutes<ffr> routes{enter, AfterRouting::DeactivateOther, {}, kCompletion};
    return routes;
}

void ffr::onTriggerEnter(engine::Collider& other) {
    routeEnter(*this, triggerRoutes(), other);
}

engine::Sequence ffr::POLICERODDELAY4() {
    return barrierPass(trucks4, cam4, policerods4, kRod3Flag);
}

}  // namespace convoy::game
