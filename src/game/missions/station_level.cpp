/*
 * Runs what the station levels have in common, with the differences supplied as data in layout_:
 * the routing table and, for each barrier, a sequence name, truck, camera and rod. Contacts go
 * through that table to the static actions below.
 */
#include "game/missions/station_level.hpp"

#include "game/missions/animator_flag.hpp"
#include "game/missions/barrier_pass.hpp"
#include "game/missions/level_finish.hpp"
#include "game/missions/opening.hpp"
#include "game/missions/trigger_route.hpp"

namespace convoy::game {

void StationLevel::start() {
    // l5delay() and l5delaySkip() are virtual, so this belongs in start(): during base
    // construction the derived level's versions would not be reached.
    playOpening(*this, "l5delay", l5delay(), [this] { l5delaySkip(); });
}

void StationLevel::onTriggerEnter(engine::Collider& other) {
    routeEnter(*this, *layout_.routes, other);
}

void StationLevel::reachCompletion(StationLevel& level) {
    finishWithWinPanel(level);
}

void StationLevel::reachFirstBarrier(StationLevel& level) {
    // The name comes from the layout, so levels six and seven run this as "POLICERODDELAY6", the
    // name registered for scenes.
    level.startSequence(level.layout_.first.sequence, level.firstBarrier());
}

void StationLevel::reachSecondBarrier(StationLevel& level) {
    level.startSequence(level.layout_.second.sequence, level.secondBarrier());
}

engine::Sequence StationLevel::firstBarrier() const {
    return barrierPass(layout_.first.truck, layout_.first.camera, layout_.first.rod, kRod3Flag);
}

engine::Sequence StationLevel::secondBarrier() const {
    return barrierPass(layout_.second.truck, layout_.second.camera, layout_.second.rod, kRod3Flag);
}

}  // namespace convoy::game
