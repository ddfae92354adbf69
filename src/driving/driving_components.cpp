#include "driving/driving_components.hpp"

#include "driving/driving_button.hpp"
#include "driving/driving_camera.hpp"
#include "driving/driving_wheel.hpp"
#include "driving/ground.hpp"
#include "driving/tilt_steering.hpp"
#include "driving/truck_effects.hpp"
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
        .field("drag", &VehicleController::drag)
        .field("engineBraking", &VehicleController::engineBraking)
        .field("steerRampSeconds", &VehicleController::steerRampSeconds)
        .field("steerAtTopSpeed", &VehicleController::steerAtTopSpeed);
    registry.add<DrivingCamera>("DrivingCamera")
        .field("target", &DrivingCamera::target)
        .field("height", &DrivingCamera::height)
        .field("lookAhead", &DrivingCamera::lookAhead)
        .field("smoothing", &DrivingCamera::smoothing)
        .field("offset", &DrivingCamera::offset);
    registry.add<DriveButton>("DriveButton").field("action", &DriveButton::action);
    registry.add<SteeringWheel>("SteeringWheel")
        .field("maxAngle", &SteeringWheel::maxAngle)
        .field("returnRate", &SteeringWheel::returnRate)
        .field("shownWith", &SteeringWheel::shownWith);
    registry.add<SurfacePatch>("SurfacePatch")
        .field("surface", &SurfacePatch::surface)
        .field("size", &SurfacePatch::size)
        .field("center", &SurfacePatch::center)
        .field("priority", &SurfacePatch::priority)
        .field("topSpeedScale", &SurfacePatch::topSpeedScale)
        .field("extraRollingDrag", &SurfacePatch::extraRollingDrag)
        .field("gripScale", &SurfacePatch::gripScale)
        .field("rattles", &SurfacePatch::rattles);
    registry.add<GroundFollower>("GroundFollower")
        .field("wheelBase", &GroundFollower::wheelBase)
        .field("trackWidth", &GroundFollower::trackWidth);
    registry.add<PlayArea>("PlayArea").field("size", &PlayArea::size);
    registry.add<TruckEffects>("TruckEffects");
    registry.add<TiltSteer>("TiltSteer")
        .field("fullTilt", &TiltSteer::fullTilt)
        .field("deadZone", &TiltSteer::deadZone);
}

}  // namespace convoy::driving
