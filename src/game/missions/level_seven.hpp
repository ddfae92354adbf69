#pragma once
// Level seven: a 21 s opening in which a helicopter takes the soldiers away;
// completion on "compl", barriers on "br6" and "br7", as in level six, on its
// own fields.

#include <string_view>

#include "game/missions/patrol_level.hpp"

namespace convoy::game {

class l7 : public PatrolLevel {
public:
    static constexpr std::string_view kTypeName = "l7";

    // Scene fields after the patrol ones, in declaration order.
    engine::Ref<engine::Object> army1;  ///< soldiers, hidden when the helicopter lifts
    engine::Ref<engine::Object> heli;   ///< helicopter; Animator with the flag "heli"

private:
    engine::Sequence l5delay() override;
    void l5delaySkip() override;
    void l5delayEnd();
};

}  // namespace convoy::game
