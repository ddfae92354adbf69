#include "game/missions/boat_level.hpp"

namespace convoy::game {

void boatlvlv::start() {
    startSequence("boatlvldelay", boatlvldelay());
}

engine::Sequence boatlvlv::boatlvldelay() {
    drivingControls().hide();
    stationboat->setActive(false);
    boatinwater->setActive(true);
    co_await engine::wait(15);

    eni->setActive(false);
    co_await engine::wait(12);

    drivingControls().show();
    stationboat->setActive(true);
    boatinwater->setActive(false);
}

}  // namespace convoy::game
