/*
 * Ties the names used for utility components and their fields to the C++ types and member pointers
 * behind them. One call fills the registry it is given and keeps nothing itself. The strings stand
 * apart from the C++ identifiers, so renaming a member leaves its registered name as it was, and
 * changing a string changes the name the registry knows.
 */
#include "game/utilities/utility_components.hpp"

#include "engine/component_registry.hpp"
#include "game/utilities/countdown_display.hpp"
#include "game/utilities/idle_script.hpp"
#include "game/utilities/moving_path.hpp"
#include "game/utilities/object_switch.hpp"
#include "game/utilities/spinner.hpp"
#include "game/utilities/truck_placement.hpp"
#include "game/utilities/walkingpath.hpp"

namespace convoy::game {

void registerUtilityComponents(engine::ComponentRegistry& registry) {
    registry.add<walkingpath>("walkingpath")
        .field("rayColor", &walkingpath::rayColor)
        .field("path_objs", &walkingpath::path_objs);
    registry.add<MovingPath>("MovingPath")
        .field("PathFollow", &MovingPath::PathFollow)
        .field("currentWayPointID", &MovingPath::currentWayPointID)
        .field("speed", &MovingPath::speed)
        .field("rotationSpeed", &MovingPath::rotationSpeed)
        .field("pathName", &MovingPath::pathName);
    // displaytime is the countdown's own step, not something a scene or button calls,
    // so it stays a plain member rather than a registered operation.
    registry.add<timd>("timd").field("timevalue", &timd::timevalue).field("timertext", &timd::timertext);
    registry.add<rot>("rot").field("RotateAmount", &rot::RotateAmount);
    // Registered by type name alone: no field of it is offered to the registry.
    registry.add<jksksa>("jksksa");
    // Nothing derives this list from the class, so a new scene field in the header needs its own
    // line here.
    registry.add<TruckPlacement>("TruckPlacement")
        .field("truck", &TruckPlacement::truck)
        .field("startPoint", &TruckPlacement::startPoint)
        .field("route", &TruckPlacement::route)
        .field("follower", &TruckPlacement::follower)
        .field("drivingCamera", &TruckPlacement::drivingCamera);
    registry.add<FollowTarget>("FollowTarget").field("target", &FollowTarget::target);
    registry.add<ObjectSwitch>("ObjectSwitch")
        .field("target", &ObjectSwitch::target)
        .field("active", &ObjectSwitch::active);
}

}  // namespace convoy::game
