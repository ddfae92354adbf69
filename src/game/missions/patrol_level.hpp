#pragma once
// Levels six and seven: the same tags ("compl", "br6", "br7") routed to
// sequences of the same names, each level on barrier fields of its own. They
// differ only in their openings.

#include "game/missions/marker_tags.hpp"
#include "game/missions/station_level.hpp"

namespace convoy::game {

class PatrolLevel : public StationLevel {
public:
    /// What its trigger handler routes, by the other object's tag.
    static const TriggerRoutes<StationLevel>& triggerRoutes() {
        using namespace marker_tags::patrol_level;
        return stationRoutes<kCompletion, kFirstBarrier, kSecondBarrier>();
    }

    engine::Sequence POLICERODDELAY6() { return firstBarrier(); }    ///< the "br6" barrier
    engine::Sequence POLICERODDELAY62() { return secondBarrier(); }  ///< the "br7" barrier

    // Scene fields after the station ones, in declaration order.
    engine::Ref<engine::Object> trucks6, cam6, policerods6;
    engine::Ref<engine::Object> trucks62, cam62, policerods62;

protected:
    PatrolLevel();
};

}  // namespace convoy::game
