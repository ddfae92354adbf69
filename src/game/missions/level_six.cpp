#include "game/missions/level_six.hpp"

namespace convoy::game {

engine::Sequence L6::l5delay() {
    drivingControls().hide();
    stationbcm->setActive(true);
    // 14.2 s, not 14; the scheduler's tolerance lets 852 frames of 1/60 s land
    // on it rather than a frame late.
    co_await engine::wait(14.2);
    l5delayEnd();
}

void L6::l5delaySkip() {
    l5delayEnd();
}

void L6::l5delayEnd() {
    stationbcm->setActive(false);
    drivingControls().show();
}

}  // namespace convoy::game
