#pragma once
// Turns the active objects of a world into the frame's draw list: an object
// with a `Model` shows that model, posed for this moment (wheels, legs, rods);
// an object with only a `Shape` shows a plain block or disc of its size.
// One per view of a world: it keeps the meshes made so far and whatever
// posing needs from one frame to the next (how far each wheel has turned).

#include "models/draw_list.hpp"
#include "models/mesh_library.hpp"

namespace convoy::engine {
class World;
}

namespace convoy::models {

class SceneModels {
public:
    /// Clears `out` and fills it with what the world shows now; new meshes join `library()`.
    void collect(engine::World& world, DrawList& out);

    const MeshLibrary& library() const { return library_; }

private:
    MeshLibrary library_;
};

}  // namespace convoy::models
