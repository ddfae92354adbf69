#include "game/missions/opening.hpp"

#include <string>
#include <utility>

#include "game/flow/game_manager.hpp"
#include "game/run_state.hpp"

namespace convoy::game {

void playOpening(engine::Component& self, std::string_view name, engine::Sequence opening,
                 std::function<void()> skipTo) {
    // Told first: the sequence's first step runs inside startSequence.
    if (GameManager* controller = runState(self.world())._INSTANCE.tryGet())
        controller->setOpening(self, std::string(name), std::move(skipTo));
    self.startSequence(name, std::move(opening));
}

}  // namespace convoy::game
