#include "game/missions/failure_zone.hpp"

#include "game/flow/game_manager.hpp"
#include "game/missions/object_slot.hpp"
#include "game/missions/trigger_route.hpp"

namespace convoy::game {

void FAILEDS::onTriggerEnter(engine::Collider& other) {
    routeTrigger(other,
                 {{"failedinwater", [this] { gameplayController(*this).FAILED_Panel->setActive(true); }}},
                 AfterRouting::KeepOther);
}

}  // namespace convoy::game
