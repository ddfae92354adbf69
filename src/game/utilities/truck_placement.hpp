#pragma once
// Puts a level's truck at the level's start and hands it the driving controls.
// A level root carries one: when the gameplay controller opens the level, the
// chosen garage truck (or the level's own truck) is moved to the start point,
// switched on, made the one the player drives, and the driving camera and any
// follower rig are pointed at it. The route container is the path the level is
// meant to be driven along, start to completion; the autopilot follows it.

#include <string_view>

#include "driving/driving_camera.hpp"
#include "engine/component.hpp"
#include "engine/ref.hpp"

namespace convoy::game {

class TruckPlacement : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "TruckPlacement";

    void start() override;

    /// The truck this level is driven with: its own, or the one chosen in the garage.
    engine::Object& placedTruck() const;

    // Scene fields
    engine::Ref<engine::Object> truck;       ///< the level's own truck; unwired: the garage's choice
    engine::Ref<engine::Object> startPoint;  ///< where and facing which way the truck starts
    engine::Ref<engine::Object> route;       ///< waypoints from the start to the completion marker
    engine::Ref<engine::Object> follower;    ///< a rig that moves with the truck (optional)
    engine::Ref<driving::DrivingCamera> drivingCamera;
};

/// Keeps its object on a target's position and heading, in every fixed step,
/// so a mission rig meets the markers exactly where the truck does.
class FollowTarget : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "FollowTarget";

    void fixedUpdate(double dt) override;
    void update() override;

    engine::Ref<engine::Object> target;

private:
    void follow();
};

}  // namespace convoy::game
