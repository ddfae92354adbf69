#pragma once
// The world check of `convoy-scenario --world-check`: after every frame, the
// player's truck must lie inside its level's playable area (an active
// PlayArea), must not sink into a solid thing by more than kOverlapTolerance,
// and the eye of the view must not be inside a solid thing (a static solid
// collider whose footprint holds it, below the collider's height). Each fault
// is reported once, at the first frame it is seen, naming what and where.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

namespace convoy::engine {
class World;
class Object;
}  // namespace convoy::engine

namespace convoy::scenario {

class WorldCheck {
public:
    /// More than this (metres) into a solid thing is a fault; less is the solver's contact skin
    /// and the give of a hard hit.
    static constexpr float kOverlapTolerance = 0.1f;

    /// Where the view's eye is now, or nothing when no view is shown.
    using EyeFinder = std::function<std::optional<glm::vec3>(engine::World&)>;

    /// `eye` null: the view camera's object position.
    explicit WorldCheck(EyeFinder eye = nullptr);

    /// Looks at the world after a frame; `truck` is the player's truck or null.
    void afterFrame(engine::World& world, const engine::Object* truck);
    /// The faults found since the last call, each once.
    std::vector<std::string> take();

    /// The view camera's object position (what a camera without a chase view shows from).
    static std::optional<glm::vec3> cameraObjectEye(engine::World& world);

private:
    void report(const std::string& key, std::string line);

    EyeFinder eye_;
    std::set<std::string> reported_;
    std::vector<std::string> fresh_;
};

}  // namespace convoy::scenario
