#pragma once
// How an object looks in the 3D world: which model of the game's model set it
// shows, and at what size. The models themselves (meshes made in code) live in
// src/models; a scene only names them, so the same scene loads where nothing
// is drawn. An object without a model but with a `Shape` is drawn as a plain
// block of that shape.

#include <cstdint>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/colour.hpp"
#include "engine/component.hpp"

namespace convoy::engine {

class Model : public Component {
public:
    static constexpr std::string_view kTypeName = "Model";

    /// The model's name in the model set ("troopTruck", "barrier", "tree", ...).
    std::string kind;
    /// Extents in world units along the object's x (width), y (height) and z (length).
    glm::vec3 size{1.0f};
    /// The main body colour; a model keeps its own colours for glass, tyres, stripes.
    Colour colour{0.6f, 0.6f, 0.6f, 1.0f};
    /// Picks one of a model's variations (tree shapes, building roofs...) so that
    /// repeated objects do not all look the same.
    std::int32_t variant = 0;
    /// How far above its object the model is drawn: for flying things whose object moves
    /// on the ground plane (a helicopter on its loop) and parts that sit on another
    /// model (troops on a truck's bed).
    float elevation = 0.0f;
};

}  // namespace convoy::engine
