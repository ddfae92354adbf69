#include "autopilot/autopilot.hpp"

#include <fmt/format.h>

#include "driving/driving_button.hpp"
#include "driving/driving_input.hpp"
#include "driving/vehicle_controller.hpp"
#include "engine/physics_body.hpp"
#include "engine/scene_fault.hpp"
#include "engine/world.hpp"
#include "game/utilities/truck_placement.hpp"

namespace convoy::autopilot {

game::TruckPlacement* Autopilot::activePlacement() {
    // The first in scene order on an object active in the hierarchy.
    const auto& placements = placements_.of(world_);
    return placements.empty() ? nullptr : placements.front();
}

bool Autopilot::controlsShown() {
    // The gas pedal is the control a player cannot drive without.
    for (driving::DriveButton* button : buttons_.of(world_)) {
        if (button->action == "gas" && button->object().getComponent<driving::DriveButton>() == button)
            return true;
    }
    return false;
}

std::string Autopilot::engage() {
    game::TruckPlacement* placement = activePlacement();
    if (!placement) return "no level with a truck placement is open: nothing to drive";
    const engine::Object* route = placement->route.tryGet();
    if (!route || route->children().empty()) {
        return fmt::format("the truck placement on {} has no route to follow (its route has no waypoints)",
                           placement->object().path());
    }
    engaged_ = true;
    // Forgetting the placement makes the next step() build a new follower, so engaging again
    // restarts the route at its first waypoint.
    routeOf_ = nullptr;
    sceneLoads_ = world_.scenes().loadsCompleted();
    waiting_.clear();
    return {};
}

void Autopilot::disengage() {
    engaged_ = false;
    input_.setLevels({});
}

// The follower and its progress are left alone, so driving resumes at the same waypoint once
// step() passes its checks again.
void Autopilot::hold(const char* reason) {
    waiting_ = reason;
    input_.setLevels({});
}

void Autopilot::step() {
    if (!engaged_) return;
    if (world_.scenes().loadsCompleted() != sceneLoads_) {
        disengage();
        return;
    }
    game::TruckPlacement* placement = activePlacement();
    if (!placement) return hold("no level open");
    // Waypoints are read once per placement, so moving them later has no effect. World x and z
    // become the plane's x and y; a missing route gives an empty list, which counts as finished.
    if (routeOf_ != placement) {
        std::vector<glm::vec2> points;
        if (engine::Object* route = placement->route.tryGet()) {
            for (const auto& waypoint : route->children()) {
                const glm::vec3 p = waypoint->transform().position();
                points.emplace_back(p.x, p.z);
            }
        }
        follower_ = RouteFollower(std::move(points));
        routeOf_ = placement;
    }
    engine::Object* truck = nullptr;
    try {
        truck = &placement->placedTruck();
    } catch (const engine::SceneFault&) {
        // The level's own scripts report their wiring; the autopilot only looks,
        // and a line a frame from it would bury what they say.
        return hold("no truck");
    }
    if (!truck->activeInHierarchy()) return hold("no truck");
    auto* body = truck->getComponent<engine::PhysicsBody>();
    if (body && body->isKinematic()) return hold("frozen");
    if (!controlsShown()) return hold("controls hidden");
    waiting_.clear();

    const glm::vec3 p = truck->transform().position();
    const glm::vec3 f = truck->transform().forward();
    // A truck pointing straight up or down has almost no heading on the ground, and normalizing
    // that would divide by nearly zero, so +z stands in.
    const glm::vec2 forward = glm::length(glm::vec2(f.x, f.z)) > 1e-6f ? glm::normalize(glm::vec2(f.x, f.z))
                                                                       : glm::vec2(0.0f, 1.0f);
    auto* vehicle = truck->getComponent<driving::VehicleController>();
    const float speed = vehicle ? vehicle->forwardSpeed() : 0.0f;
    // drive() must run before finished() is asked, because it is the call that moves past
    // waypoints.
    const DriveCommand command = follower_.drive({p.x, p.z}, forward, speed);
    if (follower_.finished()) {
        // Brake to a stop, then let go: a brake held on at rest reverses the
        // truck, which would back it away from the end, and into the next level.
        if (speed > driving::VehicleController::kStopSpeed) {
            waiting_ = "stopping";
            input_.setLevels({0.0f, 1.0f, 0.0f});
        } else {
            disengage();
        }
        return;
    }
    input_.setLevels({command.throttle, command.brake, command.steer});
}

}  // namespace convoy::autopilot
