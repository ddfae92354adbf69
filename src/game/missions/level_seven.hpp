#pragma once
// Level seven: a 21 s opening in which a helicopter takes the soldiers away;
// completion on "compl", barriers on "br6" and "br7", as in level six, on its
// own fields.

#include <string_view>

#include "game/missions/station_level.hpp"

namespace convoy::game {

class l7 : public StationLevel {
public:
    static constexpr std::string_view kTypeName = "l7";

    l7();

    engine::Sequence POLICERODDELAY6() { return firstBarrier(); }    ///< the "br6" barrier
    engine::Sequence POLICERODDELAY62() { return secondBarrier(); }  ///< the "br7" barrier

    // Scene fields after the shared ones, in declaration order.
    engine::Ref<engine::Object> trucks6, cam6, policerods6;
    engine::Ref<engine::Object> trucks62, cam62, policerods62;
    engine::Ref<engine::Object> army1;  ///< soldiers, hidden when the helicopter lifts
    engine::Ref<engine::Object> heli;   ///< helicopter; Animator with the flag "heli"

private:
    engine::Sequence l5delay() override;
};

}  // namespace convoy::game
