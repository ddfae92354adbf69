/*
 * Runs the boat level's opening, whose timed path and immediate path end in the same shared step.
 */
#include "game/missions/boat_level.hpp"

#include "game/missions/opening.hpp"

namespace convoy::game {

void boatlvlv::start() {
    // The lambda reaches the opening's end state without its waits. It hides eni itself because
    // boatlvldelayEnd leaves that object alone.
    playOpening(*this, "boatlvldelay", boatlvldelay(), [this] {
        eni->setActive(false);
        boatlvldelayEnd();
    });
}

engine::Sequence boatlvlv::boatlvldelay() {
    drivingControls().hide();
    stationboat->setActive(false);
    boatinwater->setActive(true);
    co_await engine::wait(15);

    eni->setActive(false);
    co_await engine::wait(12);
    boatlvldelayEnd();
}

void boatlvlv::boatlvldelayEnd() {
    drivingControls().show();
    stationboat->setActive(true);
    boatinwater->setActive(false);
}

}  // namespace convoy::game
