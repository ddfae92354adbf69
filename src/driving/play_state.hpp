#pragma once
// The play in progress as the game tells it once a frame: the truck the player
// drives, where the mission wants it next, whether the player may drive, and
// whether a cut scene holds the view. The game's play-state board writes it
// after each tick; the HUD, the mini-map, the keys and the tester's probes read
// it, so they never disagree about which truck or which marker they mean.
//
// It lives beside the driving input because everything that draws or steers
// may read it, while only the game knows the missions that decide it.

#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/ref.hpp"

namespace convoy::engine {
class Object;
}

namespace convoy::driving {

/// Where the mission needs the truck next.
struct PlayObjective {
    engine::Ref<engine::Object> marker;  ///< the marker the objective points at
    std::string tag;                     ///< that marker's tag
    glm::vec3 at{0.0f};                  ///< where it stands
    std::string text;                    ///< the objective line: "Pick up the troops"
    bool waiting = false;                ///< the mission holds the truck there
};

struct PlayState {
    /// A level is being played and a board keeps this state; false in the menus.
    bool live = false;
    engine::Ref<engine::Object> truck;  ///< the truck the player drives now
    /// Nothing while there is nothing to drive to: before a level, once it is won or failed.
    std::optional<PlayObjective> objective;
    bool mayDrive = false;  ///< some driving control is on screen
    bool cutScene = false;  ///< a camera other than the driving camera is the view
    /// The way to the objective along the level's route, from the truck to the
    /// objective, on the ground plane (x, z); empty without an objective.
    std::vector<glm::vec2> routeAhead;
    /// The level's whole route, start to completion.
    std::vector<glm::vec2> route;
    /// The truck has been driving away from the objective for a while.
    bool wrongWay = false;
    /// The driving readouts (speed, objective line, mini-map) are up: the player drives, and no
    /// cut scene, pause, win or fail panel is the screen.
    bool readoutsShown = false;

    void clear() { *this = PlayState{}; }
};

}  // namespace convoy::driving
