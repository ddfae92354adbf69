#pragma once
// Level six: a 14.2 s opening under the station camera; completion on "compl",
// barriers on "br6" and "br7". Level seven routes the same tags to sequences of
// the same names, on fields of its own.

#include <string_view>

#include "game/missions/station_level.hpp"

namespace convoy::game {

class L6 : public StationLevel {
public:
    static constexpr std::string_view kTypeName = "L6";

    L6();

    engine::Sequence POLICERODDELAY6() { return firstBarrier(); }    ///< the "br6" barrier
    engine::Sequence POLICERODDELAY62() { return secondBarrier(); }  ///< the "br7" barrier

    // Scene fields after the shared ones, in declaration order.
    engine::Ref<engine::Object> trucks6, cam6, policerods6;
    engine::Ref<engine::Object> trucks62, cam62, policerods62;

private:
    engine::Sequence l5delay() override;
};

}  // namespace convoy::game
