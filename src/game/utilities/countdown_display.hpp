#pragma once
// The countdown display: counts a level's time limit down in scaled game time,
// shows what is left as minutes and seconds, and fails the level once when the
// time runs out. Pausing slows it with the game; a failed level stops it.

#include <string_view>

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/ui.hpp"

namespace convoy::game {

class timd : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "timd";

    /// Subtracts the frame's scaled time, stores the result and shows it.
    void update() override;

    /// Shows `timedisplay` seconds as "MM:SS" (minutes above 99 keep all their digits).
    /// A negative time is the moment of expiry: it fails the level and shows 00:00.
    void displaytime(float timedisplay);

    // Scene fields, in declaration order.
    float timevalue = 0.0f;  ///< seconds left; counted down and stored back every frame
    engine::Ref<engine::TextLabel> timertext;
};

}  // namespace convoy::game
