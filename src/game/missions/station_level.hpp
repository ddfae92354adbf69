#pragma once
// The shape levels five to seven share: an opening, l5delay, started before the
// first frame under the station camera with the driving controls hidden; a
// completion marker that applies the completion rule and shows the win panel
// (no Win(): no audio pause, no ads); and two barriers, each passed with the rod
// flag "rod3". Each level keeps its own opening, tag strings and field names and
// hands this base its layout: which tags route where, and which of its own
// fields each barrier works on.

#include <string_view>

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/sequence.hpp"
#include "game/missions/driving_controls.hpp"
#include "game/missions/object_slot.hpp"
#include "game/missions/trigger_route.hpp"

namespace convoy::game {

class StationLevel : public engine::Component {
public:
    void start() final;
    void onTriggerEnter(engine::Collider& other) final;

    // Scene fields every level of this shape has, under these names.
    engine::Ref<engine::Object> drivecam, gas, brak, lft, rt;  ///< the driving controls
    engine::Ref<engine::Object> stationbcm;                    ///< the opening's station camera

protected:
    /// One barrier: the public sequence's name and the level's own fields it works on.
    struct Barrier {
        std::string_view sequence;
        ObjectSlot truck;
        ObjectSlot camera;
        ObjectSlot rod;
    };
    struct Layout {
        const TriggerRoutes<StationLevel>* routes;  ///< the level's stationRoutes()
        Barrier first;
        Barrier second;
    };

    /// `layout` may refer to fields of the derived level: it only keeps their addresses.
    explicit StationLevel(const Layout& layout) : layout_(layout) {}

    /// The level's opening; its first step hides the driving controls.
    virtual engine::Sequence l5delay() = 0;
    /// What the opening's remaining steps leave: the skip control applies it at once.
    virtual void l5delaySkip() = 0;

    engine::Sequence firstBarrier() const;
    engine::Sequence secondBarrier() const;
    DrivingControls drivingControls() const { return {drivecam, gas, brak, lft, rt}; }

    /// The routing table of a level of this shape, with its own three tags.
    template <const std::string_view& Completion, const std::string_view& First,
              const std::string_view& Second>
    static const TriggerRoutes<StationLevel>& stationRoutes() {
        static constexpr TriggerRoute<StationLevel> enter[] = {
            {Completion, nullptr, &StationLevel::reachCompletion},
            {First, nullptr, &StationLevel::reachFirstBarrier},
            {Second, nullptr, &StationLevel::reachSecondBarrier},
        };
        static constexpr TriggerRoutes<StationLevel> routes{
            enter, AfterRouting::DeactivateOther, {}, Completion};
        return routes;
    }

private:
    static void reachCompletion(StationLevel& level);
    static void reachFirstBarrier(StationLevel& level);
    static void reachSecondBarrier(StationLevel& level);

    Layout layout_;
};

}  // namespace convoy::game
