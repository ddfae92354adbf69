#include "driving/control_mode_view.hpp"

#include "driving/driving_button.hpp"
#include "driving/driving_wheel.hpp"
#include "engine/object.hpp"

namespace convoy::driving {

bool shownInMode(const engine::Object& object, MobileControlMode mode) {
    if (const auto* wheel = object.getComponent<SteeringWheel>())
        return mode == MobileControlMode::SteeringWheel && wheel->shownWithItsButtons();
    if (const auto* drive = object.getComponent<DriveButton>()) {
        const bool steers = drive->action == "left" || drive->action == "right";
        return !(steers && (mode == MobileControlMode::SteeringWheel || mode == MobileControlMode::Tilt));
    }
    return true;
}

}  // namespace convoy::driving
