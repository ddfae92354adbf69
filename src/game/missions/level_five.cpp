/*
 * Gives the shared station level its routes, two barriers and opening for level five.
 */
#include "game/missions/level_five.hpp"

namespace convoy::game {

// The base is built before this class's fields, so it may only keep the slots to them here and not
// read them yet.
l5::l5()
    : StationLevel({
          .routes = &triggerRoutes(),
          .first = {"POLICERODDELAY5", trucks5, cam5, policerods5},
          .second = {"POLICERODDELAY52", trucks52, cam52, policerods52},
      }) {}

engine::Sequence l5::l5delay() {
    drivingControls().hide();
    stationbcm->setActive(true);
    co_await engine::wait(12);

    fadin->setActive(true);
    p1->setActive(false);
    p2->setActive(false);
    co_await engine::wait(3);
    l5delayEnd();
}

void l5::l5delaySkip() {
    // Hidden here as well because l5delayEnd, shared with the timed opening, does not touch p1 and
    // p2.
    p1->setActive(false);
    p2->setActive(false);
    l5delayEnd();
}

void l5::l5delayEnd() {
    fadin->setActive(false);
    stationbcm->setActive(false);
    boxintruck->setActive(true);
    drivingControls().show();
}

}  // namespace convoy::game
