#include "driving/driving_components.hpp"

#include "driving/driving_button.hpp"
#include "driving/driving_camera.hpp"
#include "driving/driving_wheel.hpp"
#include "driving/tilt_steering.hpp"
#include "driving/vehicle_controller.hpp"
#include "engine/component_registry.hpp"

namespace convoy::driving {

void registerDrivingComponents(engine::ComponentRegistry& registry) {
    registry.add<VehicleController>("VehicleController")
        .field("playerControlled", &VehicleController::playerControlled)
        .field("topSpeed", &VehicleController::topSpeed)
        .field("reverseSpeed", &VehicleController::reverseSpeed)
        .field("enginePower", &VehicleController::enginePower)
        .field("brakePower", &VehicleController::brakePower)
        .field("steerRate", &VehicleController::steerRate)
        .field("grip", &VehicleController::grip)
        .field("drag", &VehicleController::drag);
    registry.add<DrivingCamera>("DrivingCamera")
        .field("target", &DrivingCamera::target)
        .field("height", &DrivingCamera::height)
        .field("lookAhead", &DrivingCamera::lookAhead)
        .field("smoothing", &DrivingCamera::smoothing)
        .field("offset", &DrivingCamera::offset);
    registry.add<DriveButton>("DriveButton").field("action", &DriveButton::action);
    registry.add<SteeringWheel>("SteeringWheel")
        .field("maxAngle", &SteeringWheel::maxAngle)
        .field("returnRate", &SteeringWheel::returnRate);
    registry.add<TiltSteer>("TiltSteer")
        .field("fullTilt", &TiltSteer::fullTilt)
        .field("deadZone", &TiltSteer::deadZone);
}

}  // namespace convoy::driving
