#pragma once
// The autopilot: takes the wheel of the player's truck and drives the active
// level's route with the real vehicle controller and physics, through the same
// driving input a player's hands use. Like a player it waits while the truck
// is frozen or the driving controls are hidden, and it lets go when the route
// ends (once it has braked to a stop) or the scene changes.

#include <cstdint>
#include <string>

#include "autopilot/route_follower.hpp"
#include "engine/active_components.hpp"

namespace convoy::engine {
class World;
class Object;
}  // namespace convoy::engine

namespace convoy::driving {
class DrivingInput;
class DriveButton;
}  // namespace convoy::driving

namespace convoy::game {
class TruckPlacement;
}

namespace convoy::autopilot {

class Autopilot {
public:
    Autopilot(engine::World& world, driving::DrivingInput& input) : world_(world), input_(input) {}

    /// Takes the wheel; "" or why it cannot (no level with a route is open).
    std::string engage();
    void disengage();
    bool engaged() const { return engaged_; }
    /// Reads the world and sets the driving input; call once a frame before the world's frame.
    void step();

    /// Why it is not driving right now, for the trace ("frozen", "controls hidden", "stopping", ...).
    const std::string& waitingFor() const { return waiting_; }
    const RouteFollower& route() const { return follower_; }

private:
    game::TruckPlacement* activePlacement();
    bool controlsShown();
    void hold(const char* reason);

    engine::World& world_;
    driving::DrivingInput& input_;
    RouteFollower follower_;
    const game::TruckPlacement* routeOf_ = nullptr;
    std::uint64_t sceneLoads_ = 0;
    bool engaged_ = false;
    std::string waiting_;
    // Looked for every frame: kept between frames, walked again only where the tree changed.
    engine::ActiveComponents<game::TruckPlacement> placements_;
    engine::ActiveComponents<driving::DriveButton> buttons_;
};

}  // namespace convoy::autopilot
