#pragma once
// Level six: a 14.2 s opening under the station camera; completion on "compl",
// barriers on "br6" and "br7". Level seven routes the same tags to sequences of
// the same names, on fields of its own.

#include <string_view>

#include "game/missions/patrol_level.hpp"

namespace convoy::game {

class L6 : public PatrolLevel {
public:
    static constexpr std::string_view kTypeName = "L6";

private:
    engine::Sequence l5delay() override;
    void l5delaySkip() override;
    void l5delayEnd();
};

}  // namespace convoy::game
