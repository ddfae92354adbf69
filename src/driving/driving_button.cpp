#include "driving/driving_button.hpp"

#include <fmt/format.h>

#include "engine/object.hpp"
#include "engine/world.hpp"

namespace convoy::driving {

namespace {
bool steers(std::string_view action) {
    return action == "left" || action == "right";
}
}  // namespace

DrivingCommand DriveButton::contribution() const {
    if (action == "gas") return {1.0f, 0.0f, 0.0f};
    if (action == "brake") return {0.0f, 1.0f, 0.0f};
    if (action == "left") return {0.0f, 0.0f, -1.0f};
    if (action == "right") return {0.0f, 0.0f, 1.0f};
    return {};
}

// Checked at the first frame, when a scene or a script has set the field.
void DriveButton::start() {
    if (action != "gas" && action != "brake" && !steers(action)) {
        world().log().error(fmt::format(
            "DriveButton on {}: action '{}' is not one of gas, brake, left, right", object().path(), action));
    }
}

void DriveButton::setHeld(bool held) {
    held_ = held;
    if (held_) return;
    // Let go: the truck should not feel the button for one more frame.
    if (auto* input = world().services().find<DrivingInput>()) input->release(*this);
}

void DriveButton::update() {
    auto* input = world().services().find<DrivingInput>();
    if (!input) return;
    const bool steersElsewhere =
        input->mode() == MobileControlMode::SteeringWheel || input->mode() == MobileControlMode::Tilt;
    if (!held_ || (steers(action) && steersElsewhere)) {
        input->release(*this);
        return;
    }
    input->hold(*this, contribution(), world().time().frameCount());
}

void DriveButton::onDestroy() {
    if (auto* input = world().services().find<DrivingInput>()) input->release(*this);
}

}  // namespace convoy::driving
