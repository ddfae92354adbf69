#pragma once
// The game's model set: for each `Model::kind` a function that builds the
// model in the object's own space (x width, y up from the ground at y = 0,
// z forward: a heading of 0 looks along +z), scaled to the object's `size`,
// in linear-light colours. A model is a few parts: the still body merged into
// one mesh per material, and the parts that move (wheels, legs, arms, a
// barrier's boom) as meshes of their own, each with where it is pinned to the
// body, so that `SceneModels` can pose them per frame.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "models/draw_list.hpp"
#include "models/mesh.hpp"

namespace convoy::models {

/// How a part moves about its pin.
enum class Motion : std::uint8_t {
    None,
    Wheel,         ///< rolls about its x axis with the distance the object travels
    SteeredWheel,  ///< rolls, and turns about y with the vehicle's steering
    LegLeft,       ///< swings about x at the hip while the object walks
    LegRight,      ///< the same, half a stride later
    ArmLeft,       ///< swings against the leg on its side
    ArmRight,
    Boom,           ///< lifts about z as the object's animator opens
    BrakeLamp,      ///< a vehicle's tail lamp: dim, bright while it brakes
    ReversingLamp,  ///< a vehicle's white rear lamp: dark, lit while it reverses
};

struct ModelPart {
    Mesh mesh;  ///< in the part's own space: its pin is the origin
    Material material = Material::Solid;
    Motion motion = Motion::None;
    std::vector<glm::mat4> pins{glm::mat4(1.0f)};  ///< where each copy is pinned, in model space
};

struct ModelForm {
    std::vector<ModelPart> parts;
    float wheelRadius = 0.0f;  ///< of the Wheel parts, for how far they turn per metre
    float stride = 0.0f;       ///< metres per step of a walker, for how fast the legs swing
};

struct ModelSpec {
    std::string_view kind;
    glm::vec3 size{1.0f};
    glm::vec4 colour{1.0f};  ///< linear light
    int variant = 0;
};

/// Every kind the set knows, sorted.
std::span<const std::string_view> modelKinds();
bool isModelKind(std::string_view kind);

/// Kinds that stand for a piece another object's model already draws (a barrier's
/// boom and post in the scene are drawn by the barrier): they show nothing.
inline constexpr std::string_view kDrawnByParent = "part";

/// The model of `spec`; an unknown kind is an error naming it.
ModelForm buildModel(const ModelSpec& spec);

/// How far a steered wheel turns at full lock, degrees.
inline constexpr float kFullLockDegrees = 32.0f;
/// How far a leg swings forward and back at full stride, degrees.
inline constexpr float kLegSwingDegrees = 32.0f;

}  // namespace convoy::models

namespace convoy::models {

/// The box a model fills at rest, in its own space: x and z centred on the origin, y from
/// the ground up, except where a kind is pinned elsewhere (a barrier at its pivot, its boom
/// reaching along +x).
struct Bounds {
    glm::vec3 low, high;
};
Bounds modelBounds(const ModelSpec& spec);

}  // namespace convoy::models
