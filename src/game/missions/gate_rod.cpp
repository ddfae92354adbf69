#include "game/missions/gate_rod.hpp"

#include "game/missions/animator_flag.hpp"
#include "game/missions/barrier_pass.hpp"
#include "game/missions/trigger_route.hpp"

namespace convoy::game {

void doorrod::onTriggerExit(engine::Collider& other) {
    // Closing an already closed rod sets the flag again and changes nothing else.
    routeTrigger(other, {{"Player", [this] { closeRod(policerods, kPoliceRodFlag); }}},
                 AfterRouting::KeepOther);
}

engine::Sequence doorrod::POLICERODDELAY() {
    return barrierPass(ObjectSlot::activeArmyTruck(*this), cam, policerods, kPoliceRodFlag);
}

}  // namespace convoy::game
