#include "models/scene_models.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/model.hpp"
#include "engine/object.hpp"
#include "engine/shape.hpp"
#include "engine/world.hpp"
#include "models/mesh_builder.hpp"

namespace convoy::models {

namespace {

glm::vec4 toVec4(const engine::Colour& c) {
    return {c.r, c.g, c.b, c.a};
}

/// Unit solids, scaled per object: one mesh each for every plain block and disc.
MeshId unitBox(MeshLibrary& library) {
    return library.get("unit-box", [] { return box(glm::vec3(1.0f), glm::vec4(1.0f)); });
}
MeshId unitDisc(MeshLibrary& library) {
    return library.get("unit-disc", [] { return cylinder(0.5f, 1.0f, glm::vec4(1.0f), 24); });
}

}  // namespace

void SceneModels::collect(engine::World& world, DrawList& out) {
    MeshLibrary& library = library_;
    out.clear();
    world.forEachActiveObject([&](engine::Object& object) {
        const glm::mat4 placed = object.transform().worldMatrix();
        if (const auto* model = object.getComponent<engine::Model>(); model != nullptr) {
            // Until a model of this kind is made, it shows as a block of its size.
            const glm::mat4 world =
                glm::scale(glm::translate(placed, {0.0f, model->size.y * 0.5f, 0.0f}), model->size);
            out.push_back({unitBox(library), world, toVec4(model->colour), Material::Solid});
            return;
        }
        if (const auto* shape = object.getComponent<engine::Shape>(); shape != nullptr) {
            const bool disc = shape->kind == "circle";
            const float height = disc ? 0.05f : 0.1f * static_cast<float>(shape->layer + 1);
            const glm::vec3 size = disc ? glm::vec3{shape->size.x, height, shape->size.x}
                                        : glm::vec3{shape->size.x, height, shape->size.z};
            const glm::mat4 world = glm::scale(glm::translate(placed, {0.0f, height * 0.5f, 0.0f}), size);
            const bool see_through = shape->colour.a < 1.0f;
            out.push_back(
                {disc ? unitDisc(library) : unitBox(library), world, toVec4(shape->colour),
                 see_through ? Material::Glow : (shape->layer <= 1 ? Material::Ground : Material::Solid)});
        }
    });
}

}  // namespace convoy::models
