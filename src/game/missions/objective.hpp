#pragma once
// What a player is sent to do next, in words and on the ground. The missions'
// markers say by their tags what each is for: a pick-up, a barrier, the
// finish; checkpoints pay on the way but are never where the player is sent.
// Where the markers lie along the level's route orders them, so the next one
// is the first the truck has not yet passed: no script's state is read or
// changed to find it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace convoy::game {

/// The part a marker plays in its mission.
enum class MarkerRole { Pickup, Barrier, Finish };

struct ObjectiveWords {
    MarkerRole role;
    std::string_view go;    ///< while driving to it: "Pick up the troops"
    std::string_view wait;  ///< while the mission holds the truck there: "Wait at the barrier"
};

/// The words for a marker the mission needs, by its tag; none for a checkpoint,
/// a failure zone or anything else a player is never sent to.
std::optional<ObjectiveWords> objectiveWords(std::string_view tag);

/// A route on the ground plane (x, z) measured by distance along it from its
/// first point: where a point lies along it, and the way on from there.
class RouteLine {
public:
    RouteLine() = default;
    explicit RouteLine(std::vector<glm::vec2> points);

    bool empty() const { return points_.size() < 2; }
    float length() const { return empty() ? 0.0f : along_.back(); }
    const std::vector<glm::vec2>& points() const { return points_; }

    struct Place {
        float along = 0.0f;  ///< distance from the first point to the nearest point of the route
        float off = 0.0f;    ///< how far `p` lies from the route there
    };
    /// The route's nearest point to `p`.
    Place nearest(glm::vec2 p) const;
    /// The point `along` from the first, held to the route's ends.
    glm::vec2 pointAt(float along) const;
    /// The unit direction of travel at `along`.
    glm::vec2 directionAt(float along) const;
    /// The route from `from` to `to` (from <= to), its end points included.
    std::vector<glm::vec2> between(float from, float to) const;
    /// The same into `out`, which keeps its room: what a board that asks every frame uses.
    void between(float from, float to, std::vector<glm::vec2>& out) const;

private:
    std::size_t segmentAt(float along) const;

    std::vector<glm::vec2> points_;
    std::vector<float> along_;
};

}  // namespace convoy::game
