#include "game/missions/patrol_level.hpp"

namespace convoy::game {

PatrolLevel::PatrolLevel()
    : StationLevel({
          .completionTag = "compl",
          .firstBarrierTag = "br6",
          .secondBarrierTag = "br7",
          .first = {"POLICERODDELAY6", trucks6, cam6, policerods6},
          .second = {"POLICERODDELAY62", trucks62, cam62, policerods62},
      }) {}

}  // namespace convoy::game
