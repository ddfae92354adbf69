/*
 * Holds the ways a mission script can end a level: the completion rule alone, the controller's
 * Win(), the win panel alone, or a camera shot followed by Win().
 */
#include "game/missions/level_finish.hpp"

#include "engine/world.hpp"
#include "game/flow/game_manager.hpp"
#include "game/flow/saved_progress.hpp"
#include "game/missions/object_slot.hpp"
#include "game/run_state.hpp"
#include "platform/preference_store.hpp"

namespace convoy::game {

void applyCompletionRule(const engine::Component& script) {
    applyLevelCompletionRule(script.world().services().get<platform::PreferenceStore>(),
                             runState(script.world()).LEVELSELECCION_NO);
}

void finishThroughWin(const engine::Component& script) {
    gameplayController(script).Win();
}

// The rule has to be applied here because Win(), which would otherwise apply it, is not called.
void finishWithWinPanel(const engine::Component& script) {
    applyCompletionRule(script);
    gameplayController(script).WIN_Panel->setActive(true);
}

engine::Sequence completionShot(ObjectSlot camera, const engine::Component& script) {
    camera->setActive(true);
    co_await engine::wait(kCompletionShotSeconds);

    // The completion camera is still on at this point; this sequence does not switch it off.
    finishThroughWin(script);
}

}  // namespace convoy::game
