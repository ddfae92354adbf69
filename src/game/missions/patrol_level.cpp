/*
 * Supplies the station base with the routing table and the two barriers' sequence names and
 * fields.
 */
#include "game/missions/patrol_level.hpp"

namespace convoy::game {

// The base is constructed before these fields, so the layout may refer to them here but must not
// read them.
PatrolLevel::PatrolLevel()
    : StationLevel({
          .routes = &triggerRoutes(),
          .first = {"POLICERODDELAY6", trucks6, cam6, policerods6},
          .second = {"POLICERODDELAY62", trucks62, cam62, policerods62},
      }) {}

}  // namespace convoy::game
