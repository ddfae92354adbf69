#pragma once
// What the world looks like this frame, as a renderer needs it: one entry per
// visible mesh instance, with its world matrix and how it is lit. Built fresh
// each frame by `SceneModels::collect`; the renderer sorts and batches it.

#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "models/mesh_library.hpp"

namespace convoy::models {

enum class Material : std::uint8_t {
    Solid,   ///< lit by the sun and the sky, casts and takes shadows
    Glass,   ///< lit, a little shiny, casts no shadow
    Glow,    ///< markers and lights: drawn at full brightness, no shadow
    Water,   ///< the renderer moves its surface in waves
    Ground,  ///< takes shadows, casts none
};

struct DrawItem {
    MeshId mesh = 0;
    glm::mat4 world{1.0f};
    glm::vec4 tint{1.0f};  ///< multiplies the mesh's vertex colours
    Material material = Material::Solid;
};

using DrawList = std::vector<DrawItem>;

}  // namespace convoy::models
