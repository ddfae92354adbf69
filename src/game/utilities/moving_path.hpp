#pragma once
// A waypoint walker: moves and turns towards its current waypoint every frame,
// takes the next one once it has come within reach, and after the last one
// heads for the first again, for ever.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "game/utilities/walkingpath.hpp"

namespace convoy::game {

class MovingPath : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "MovingPath";

    /// One walking step. A path with no waypoints or an index outside it is a fault of
    /// the scene: the walker stands still and logs one error line, not one a frame.
    void update() override;

    // Scene fields, in declaration order.
    engine::Ref<walkingpath> PathFollow;
    std::int32_t currentWayPointID = 0;  ///< index in the path of the waypoint headed for
    float speed = 0.0f;                  ///< world units per second of scaled time
    float rotationSpeed = 5.0f;          ///< fraction of the remaining turn per second
    std::string pathName;                ///< used by no code

private:
    /// Within this many world units a waypoint counts as reached.
    static constexpr float reachDisance = 1.0f;

    void walk(float deltaTime);

    bool faultReported_ = false;
};

}  // namespace convoy::game
