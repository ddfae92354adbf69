#pragma once
// Level five: a 15 s opening in which a fade covers the removal of two scene
// objects and the cargo box appears on the truck; completion on "cmplte",
// barriers on "br4" and "br5".

#include <string_view>

#include "game/missions/marker_tags.hpp"
#include "game/missions/station_level.hpp"

namespace convoy::game {

class l5 : public StationLevel {
public:
    static constexpr std::string_view kTypeName = "l5";

    l5();

    /// What its trigger handler routes, by the other object's tag.
    static const TriggerRoutes<StationLevel>& triggerRoutes() {
        using namespace marker_tags::level_five;
        return stationRoutes<kCompletion, kFirstBarrier, kSecondBarrier>();
    }

    engine::Sequence POLICERODDELAY5() { return firstBarrier(); }    ///< the "br4" barrier
    engine::Sequence POLICERODDELAY52() { return secondBarrier(); }  ///< the "br5" barrier

    // Scene fields after the shared ones, in declaration order.
    engine::Ref<engine::Object> fadin;       ///< fade overlay of the opening's last 3 s
    engine::Ref<engine::Object> p1, p2;      ///< hidden under the fade, not shown again
    engine::Ref<engine::Object> boxintruck;  ///< cargo box on the truck, shown when the opening ends
    engine::Ref<engine::Object> trucks5, cam5, policerods5;
    engine::Ref<engine::Object> trucks52, cam52, policerods52;

private:
    engine::Sequence l5delay() override;
    void l5delaySkip() override;
    void l5delayEnd();
};

}  // namespace convoy::game
