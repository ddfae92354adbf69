#include "models/scene_models.hpp"

#include <cmath>
#include <numbers>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "driving/vehicle_controller.hpp"
#include "engine/animator.hpp"
#include "engine/model.hpp"
#include "engine/object.hpp"
#include "engine/shape.hpp"
#include "engine/world.hpp"
#include "models/mesh_builder.hpp"

namespace convoy::models {

namespace {

/// A jump further than this between two frames is a placement, not travel: wheels and legs ignore it.
constexpr float kTeleport = 15.0f;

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

glm::mat4 localMatrix(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale) {
    return glm::scale(glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation), scale);
}

}  // namespace

const SceneModels::Made& SceneModels::made(engine::World& world, const engine::Model& model) {
    // Most frames see the same components as the last: compare, rather than build a key.
    const glm::vec4 colour = toVec4(model.colour);
    if (const auto seen = seen_.find(&model); seen != seen_.end()) {
        const Seen& s = seen->second;
        if (s.kind == model.kind && s.size == model.size && s.colour == colour && s.variant == model.variant)
            return *s.made;
    }
    const std::string key = fmt::format("{}|{:.3f},{:.3f},{:.3f}|{:.3f},{:.3f},{:.3f},{:.3f}|{}", model.kind,
                                        model.size.x, model.size.y, model.size.z, model.colour.r,
                                        model.colour.g, model.colour.b, model.colour.a, model.variant);
    const auto remember = [&](const Made& made) -> const Made& {
        seen_[&model] = {model.kind, model.size, colour, model.variant, &made};
        return made;
    };
    if (const auto found = made_.find(key); found != made_.end()) return remember(found->second);
    Made result;
    if (!isModelKind(model.kind)) {
        // Shown as a block of its size so the object is still seen, and said once.
        if (reported_.insert(model.kind).second)
            world.log().error(fmt::format("Model: no model of kind '{}' (shown as a block)", model.kind));
        result.known = false;
    } else {
        ModelForm form = buildModel({model.kind, model.size, toVec4(model.colour), model.variant});
        result.wheelRadius = form.wheelRadius;
        result.stride = form.stride;
        for (std::size_t i = 0; i < form.parts.size(); ++i) {
            ModelPart& part = form.parts[i];
            const MeshId id =
                library_.get(fmt::format("{}#{}", key, i), [&] { return std::move(part.mesh); });
            result.parts.push_back({id, part.material, part.motion, std::move(part.pins)});
        }
    }
    return remember(made_.emplace(key, std::move(result)).first->second);
}

void SceneModels::drawModel(engine::World& world, engine::Object& object, const engine::Model& model,
                            DrawList& out) {
    const Made& m = made(world, model);
    engine::Transform& transform = object.transform();
    glm::mat4 placed = transform.worldMatrix();
    if (!m.known) {
        const glm::mat4 block =
            glm::scale(glm::translate(placed, {0.0f, model.size.y * 0.5f, 0.0f}), model.size);
        out.push_back({unitBox(library_), block, toVec4(model.colour), Material::Solid});
        return;
    }

    // Motion since the last frame this object was drawn in.
    const glm::vec3 position = transform.position();
    auto [entry, first] = poses_.try_emplace(&object);
    Pose& pose = entry->second;
    glm::vec3 moved = first || pose.seen + 1 != frame_ ? glm::vec3(0.0f) : position - pose.last;
    moved.y = 0.0f;
    if (glm::length(moved) > kTeleport) moved = glm::vec3(0.0f);
    pose.last = position;
    pose.seen = frame_;
    if (m.wheelRadius > 0.0f) pose.wheelTurn += glm::dot(moved, transform.forward()) / m.wheelRadius;
    if (m.stride > 0.0f) {
        const float step = glm::length(moved);
        pose.gait = std::fmod(pose.gait + step / m.stride * std::numbers::pi_v<float>,
                              2.0f * std::numbers::pi_v<float>);
        pose.stepping = step > 1e-4f ? 1.0f : 0.0f;
    }
    float steer = 0.0f;
    if (const auto* vehicle = object.getComponent<driving::VehicleController>(); vehicle != nullptr)
        steer = vehicle->appliedInputs().steer;
    float boomRaise = 0.0f;
    if (const auto* animator = object.getComponent<engine::Animator>(); animator != nullptr) {
        // The animator's turn of this object is shown as the boom lifting: draw the object at rest.
        const glm::quat turn = glm::quat(glm::radians(animator->turnBy));
        const glm::quat done = glm::slerp(glm::quat(1, 0, 0, 0), turn, animator->progress());
        const glm::quat rest = transform.localRotation * glm::inverse(done);
        const glm::mat4 parent =
            object.parent() != nullptr ? object.parent()->transform().worldMatrix() : glm::mat4(1.0f);
        placed = parent * localMatrix(transform.localPosition, rest, transform.localScale);
        boomRaise = glm::length(animator->turnBy) * animator->progress();
    }
    if (model.elevation != 0.0f) placed = glm::translate(placed, {0.0f, model.elevation, 0.0f});

    const float swing = std::sin(pose.gait) * glm::radians(kLegSwingDegrees) * pose.stepping;
    for (const Part& part : m.parts) {
        glm::mat4 motion(1.0f);
        switch (part.motion) {
            case Motion::None:
                break;
            case Motion::SteeredWheel:
                motion = glm::rotate(motion, steer * glm::radians(kFullLockDegrees), {0, 1, 0});
                [[fallthrough]];
            case Motion::Wheel:
                motion = glm::rotate(motion, pose.wheelTurn, {1, 0, 0});
                break;
            case Motion::LegLeft:
            case Motion::ArmRight:
                motion = glm::rotate(motion, swing, {1, 0, 0});
                break;
            case Motion::LegRight:
            case Motion::ArmLeft:
                motion = glm::rotate(motion, -swing, {1, 0, 0});
                break;
            case Motion::Boom:
                motion = glm::rotate(motion, glm::radians(boomRaise), {0, 0, 1});
                break;
        }
        for (const glm::mat4& pin : part.pins)
            out.push_back({part.mesh, placed * pin * motion, glm::vec4(1.0f), part.material});
    }
}

void SceneModels::collect(engine::World& world, DrawList& out) {
    MeshLibrary& library = library_;
    out.clear();
    ++frame_;
    // Components come and go with scenes; forget what was seen once it could be stale in bulk.
    if (seen_.size() > 20000) seen_.clear();
    world.forEachActiveObject([&](engine::Object& object) {
        if (const auto* model = object.getComponent<engine::Model>(); model != nullptr) {
            drawModel(world, object, *model, out);
            return;
        }
        const glm::mat4 placed = object.transform().worldMatrix();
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
    // Objects not drawn this frame start afresh when they come back.
    std::erase_if(poses_, [&](const auto& entry) { return entry.second.seen != frame_; });
}

}  // namespace convoy::models
