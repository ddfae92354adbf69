#pragma once
// Turns the active objects of a world into the frame's draw list: an object
// with a `Model` shows that model, posed for this moment (wheels, legs, rods);
// an object with only a `Shape` shows a plain block or disc of its size.
// One per view of a world: it keeps the meshes made so far and whatever
// posing needs from one frame to the next (how far each wheel has turned).
//
// Posing reads only what the engine keeps and what the caller says of each
// vehicle (`VehicleLook`): a vehicle's wheels roll by the distance its object
// moved along its heading since the last frame and steer as it says; a
// walker's legs swing while its object moves and hang still while it stands;
// a vehicle's body dips, squats and leans with its acceleration along and across
// its heading (its wheels stay on the ground: the physics knows nothing of it),
// and its brake and reversing lamps light with what its controller does;
// a barrier's boom lifts as far as its animator has opened (the animator turns
// the rod's object about its up axis, which the flat map shows; in 3D that
// turn is taken back out and shown as the boom rising instead).
//
// With the colour-blind-safe cues on, an object whose `Shape` names a known
// cue (engine/cues.hpp) is drawn in its role's colour, keeping its own alpha,
// and has the role's emblem (models/cue_emblems.hpp) standing above it,
// turning slowly so its outline reads from any side. With them off the list is
// what it would be without cues at all.

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "models/draw_list.hpp"
#include "models/mesh_library.hpp"
#include "models/model_set.hpp"

namespace convoy::engine {
class World;
class Object;
class Model;
class Shape;
}  // namespace convoy::engine

namespace convoy::models {

/// What a vehicle does this frame, as its look shows it.
struct VehicleLook {
    float steer = 0.0f;  ///< the road wheels, -1 (full left) to 1
    bool braking = false;
    bool reversing = false;
    bool leans = false;         ///< it has a body that moves and is not held still
    float forwardSpeed = 0.0f;  ///< m/s along its heading
    float turnRate = 0.0f;      ///< its body's angular velocity, radians a second
};

/// Says whether `object` is a vehicle, and if so what it does (fills the look).
using VehicleLookUp = std::function<bool(const engine::Object& object, VehicleLook& look)>;

class SceneModels {
public:
    /// Clears `out` and fills it with what the world shows now; new meshes join `library()`.
    /// Objects come in scene order; a model gives one item per copy of each of its parts,
    /// in the order `buildModel` lists them. `vehicles` tells which objects are vehicles.
    void collect(engine::World& world, DrawList& out, const VehicleLookUp& vehicles = {});

    /// The same, one object at a time, for a caller that walks the world itself: `begin` at
    /// game time `time` after a frame of `deltaTime` seconds, `add` for each active object in
    /// scene order with its first Model and first Shape (either may be null), `end` once done.
    void begin(double time, double deltaTime);
    void add(engine::Object& object, const engine::Model* model, const engine::Shape* shape,
             const VehicleLook* vehicle, DrawList& out);
    void end();
    /// Model kinds met that have no model, each said once; `collect` logs them itself.
    std::vector<std::string> takeUnknownKinds() { return std::exchange(unknown_, {}); }

    /// Whether `collect` shows the colour-blind-safe cues; the player's setting, which this
    /// library cannot read itself.
    void setCues(bool on) { cues_ = on; }
    bool cues() const { return cues_; }

    const MeshLibrary& library() const { return library_; }

private:
    struct Part {
        MeshId mesh;
        Material material;
        Motion motion;
        std::vector<glm::mat4> pins;
    };
    struct Made {
        std::vector<Part> parts;
        float wheelRadius = 0.0f;
        float stride = 0.0f;
        bool known = true;
    };
    /// What an object's posing carries from one frame to the next.
    struct Pose {
        glm::vec3 last{0.0f};
        float wheelTurn = 0.0f;    ///< radians
        float gait = 0.0f;         ///< radians of the walking cycle
        float stepping = 0.0f;     ///< 1 while it walks, 0 while it stands
        float pitch = 0.0f;        ///< radians the body is tipped nose down (a vehicle braking)
        float roll = 0.0f;         ///< radians the body leans toward its left (a vehicle turning right)
        float lastForward = 0.0f;  ///< m/s along its heading at the last frame
        bool moving = false;       ///< lastForward holds a reading
        std::uint64_t seen = 0;    ///< the frame it was last drawn in
    };

    /// The parts of `model`, its body in `colour` (its own, or its cue's).
    const Made& made(const engine::Model& model, const glm::vec4& colour);
    void drawModel(engine::Object& object, const engine::Model& model, const glm::vec4& colour,
                   const VehicleLook* vehicle, DrawList& out);
    /// The emblem of a cue `shape` above an object whose marker reaches `top` and spans `span`,
    /// turned `turn` radians about the upright.
    void drawEmblem(const engine::Object& object, std::string_view shape, float top, float span, float turn,
                    const glm::vec4& colour, DrawList& out);

    /// What a Model component was last seen as, so a frame looks its model up without a key.
    struct Seen {
        std::string kind;
        glm::vec3 size;
        glm::vec4 colour;
        std::int32_t variant;
        const Made* made;
    };

    MeshLibrary library_;
    std::unordered_map<std::string, Made> made_;
    std::unordered_map<const engine::Model*, Seen> seen_;
    std::string key_, emblemKey_;  // the lookup keys, written in place so a lookup allocates nothing
    std::unordered_map<const engine::Object*, Pose> poses_;
    std::set<std::string> reported_;
    std::vector<std::string> unknown_;
    std::uint64_t frame_ = 0;
    double deltaTime_ = 0.0;
    float turn_ = 0.0f;  // the emblems' turn this frame
    bool cues_ = false;
};

}  // namespace convoy::models
