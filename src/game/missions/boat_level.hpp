#pragma once
// The boat level's opening: for 27 s the driving controls and the boat at its
// station give way to the boat on the water; 15 s in, `eni` goes for good. No
// trigger handling, no finish. Its object must be active only while the boat
// level is played, since the opening starts before its first frame.

#include <string_view>

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/sequence.hpp"
#include "game/missions/driving_controls.hpp"

namespace convoy::game {

class boatlvlv : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "boatlvlv";

    void start() override;

    // Scene fields, in declaration order.
    engine::Ref<engine::Object> drivecam, gas, brak, lft, rt;  ///< the driving controls
    engine::Ref<engine::Object> stationboat;                   ///< the boat at its station, hidden meanwhile
    engine::Ref<engine::Object> boatinwater;                   ///< the boat on the water, shown meanwhile
    engine::Ref<engine::Object> eni;                           ///< hidden 15 s in, not shown again

private:
    engine::Sequence boatlvldelay();  // the opening
    void boatlvldelayEnd();           // what its last step leaves
    DrivingControls drivingControls() const { return {drivecam, gas, brak, lft, rt}; }
};

}  // namespace convoy::game
