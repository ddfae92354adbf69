#include "game/missions/barrier_finish.hpp"

#include "game/missions/animator_flag.hpp"
#include "game/missions/barrier_pass.hpp"
#include "game/missions/level_finish.hpp"
#include "game/missions/trigger_route.hpp"

namespace convoy::game {

void ffr::onTriggerEnter(engine::Collider& other) {
    routeTrigger(other,
                 {
                     {"br3", [this] { startSequence("POLICERODDELAY4", POLICERODDELAY4()); }},
                     {"compt", [this] { finishWithWinPanel(*this); }},
                 },
                 AfterRouting::DeactivateOther);
}

engine::Sequence ffr::POLICERODDELAY4() {
    return barrierPass(trucks4, cam4, policerods4, kRod3Flag);
}

}  // namespace convoy::game
