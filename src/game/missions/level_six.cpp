#include "game/missions/level_six.hpp"

namespace convoy::game {

L6::L6()
    : StationLevel({
          .completionTag = "compl",
          .firstBarrierTag = "br6",
          .secondBarrierTag = "br7",
          .first = {"POLICERODDELAY6", trucks6, cam6, policerods6},
          .second = {"POLICERODDELAY62", trucks62, cam62, policerods62},
      }) {}

engine::Sequence L6::l5delay() {
    drivingControls().hide();
    stationbcm->setActive(true);
    // 14.2 s, not 14; the scheduler's tolerance lets 852 frames of 1/60 s land
    // on it rather than a frame late.
    co_await engine::wait(14.2);

    stationbcm->setActive(false);
    drivingControls().show();
}

}  // namespace convoy::game
