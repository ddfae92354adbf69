#pragma once
// Turns the active objects of a world into the frame's draw list: an object
// with a `Model` shows that model, posed for this moment (wheels, legs, rods);
// an object with only a `Shape` shows a plain block or disc of its size.

#include "models/draw_list.hpp"
#include "models/mesh_library.hpp"

namespace convoy::engine {
class World;
}

namespace convoy::models {

/// Clears `out` and fills it with what the world shows now; new meshes join `library`.
void collectDrawList(engine::World& world, MeshLibrary& library, DrawList& out);

}  // namespace convoy::models
