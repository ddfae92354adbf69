#include "game/missions/level_seven.hpp"

#include "game/missions/animator_flag.hpp"

namespace convoy::game {

l7::l7()
    : StationLevel({
          .completionTag = "compl",
          .firstBarrierTag = "br6",
          .secondBarrierTag = "br7",
          .first = {"POLICERODDELAY6", trucks6, cam6, policerods6},
          .second = {"POLICERODDELAY62", trucks62, cam62, policerods62},
      }) {}

engine::Sequence l7::l5delay() {
    drivingControls().hide();
    stationbcm->setActive(true);
    co_await engine::wait(16);

    army1->setActive(false);
    setAnimatorFlag(heli, "heli", true);
    co_await engine::wait(5);

    heli->setActive(false);
    stationbcm->setActive(false);
    drivingControls().show();
}

}  // namespace convoy::game
