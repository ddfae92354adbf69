/*
 * Plays the opening as 16 s under the station camera and 5 s of helicopter, with one ending shared
 * by the full run and the skip.
 */
#include "game/missions/level_seven.hpp"

#include "game/missions/animator_flag.hpp"

namespace convoy::game {

engine::Sequence l7::l5delay() {
    drivingControls().hide();
    stationbcm->setActive(true);
    co_await engine::wait(16);

    army1->setActive(false);
    setAnimatorFlag(heli, "heli", true);
    co_await engine::wait(5);
    l5delayEnd();
}

void l7::l5delaySkip() {
    // A skip can come before the 16 s mark, so the switches made there are repeated before the
    // shared ending.
    army1->setActive(false);
    setAnimatorFlag(heli, "heli", true);
    l5delayEnd();
}

void l7::l5delayEnd() {
    heli->setActive(false);
    stationbcm->setActive(false);
    drivingControls().show();
}

}  // namespace convoy::game
