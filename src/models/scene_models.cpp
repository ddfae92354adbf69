#include "models/scene_models.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/animator.hpp"
#include "engine/cues.hpp"
#include "engine/model.hpp"
#include "engine/object.hpp"
#include "engine/shape.hpp"
#include "engine/world.hpp"
#include "models/cue_emblems.hpp"
#include "models/mesh_builder.hpp"

namespace convoy::models {

namespace {

/// A jump further than this between two frames is a placement, not travel: wheels and legs ignore it.
constexpr float kTeleport = 15.0f;

// An emblem is a fifth of its marker's longer side, within these bounds: big enough to read
// from the chase view a few marker lengths back, never so big that it hides the road beyond.
constexpr float kEmblemShare = 0.2f;
constexpr float kEmblemSmallest = 1.2f;
constexpr float kEmblemLargest = 2.4f;
constexpr float kEmblemGap = 0.5f;  ///< between the marker's top and the emblem
/// The lowest an emblem's foot stands: above the tallest truck, so that with the view behind
/// and above, a truck on its marker shows under the emblem rather than behind it.
constexpr float kEmblemClearance = 4.0f;
constexpr float kEmblemPostWidth = 0.12f;
constexpr float kEmblemTurnSeconds = 6.0f;  ///< one full turn

// A truck's body on its springs: how far it tips per m/s^2, the most it tips, and how quickly
// it settles to a new lean (a third of the way left after this many seconds).
constexpr float kPitchPerAccel = glm::radians(0.45f);
constexpr float kRollPerAccel = glm::radians(0.7f);
constexpr float kMostPitch = glm::radians(3.0f);
constexpr float kMostRoll = glm::radians(4.5f);
constexpr float kSpringSeconds = 0.12f;
// A lamp off is drawn this bright; on, at full brightness.
constexpr float kBrakeLampOff = 0.3f;
constexpr float kReversingLampOff = 0.12f;

glm::vec4 toVec4(const engine::Colour& c) {
    return {c.r, c.g, c.b, c.a};
}

/// The palette is of screen colours; the 3D world is lit in linear light (the sRGB curve).
float linear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
glm::vec4 cueColour(const engine::Cue& cue, float alpha) {
    return {linear(cue.colour.r), linear(cue.colour.g), linear(cue.colour.b), alpha};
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

const SceneModels::Made& SceneModels::made(const engine::Model& model, const glm::vec4& colour) {
    // Most frames see the same components as the last: compare, rather than build a key.
    if (const auto seen = seen_.find(&model); seen != seen_.end()) {
        const Seen& s = seen->second;
        if (s.kind == model.kind && s.size == model.size && s.colour == colour && s.variant == model.variant)
            return *s.made;
    }
    // A light that blinks changes its model's colour and back: the key is written into the kept
    // buffer, so looking up a model already made allocates nothing.
    key_.clear();
    fmt::format_to(std::back_inserter(key_), "{}|{:.3f},{:.3f},{:.3f}|{:.3f},{:.3f},{:.3f},{:.3f}|{}",
                   model.kind, model.size.x, model.size.y, model.size.z, colour.r, colour.g, colour.b,
                   colour.a, model.variant);
    const std::string& key = key_;
    const auto remember = [&](const Made& made) -> const Made& {
        // Written over in place: the kind's string keeps its room.
        Seen& s = seen_[&model];
        s.kind.assign(model.kind);
        s.size = model.size;
        s.colour = colour;
        s.variant = model.variant;
        s.made = &made;
        return made;
    };
    if (const auto found = made_.find(key); found != made_.end()) return remember(found->second);
    Made result;
    if (!isModelKind(model.kind)) {
        // Shown as a block of its size so the object is still seen, and said once.
        if (reported_.insert(model.kind).second) unknown_.push_back(model.kind);
        result.known = false;
    } else {
        ModelForm form = buildModel({model.kind, model.size, colour, model.variant});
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

void SceneModels::drawModel(engine::Object& object, const engine::Model& model, const glm::vec4& colour,
                            const VehicleLook* vehicle, DrawList& out) {
    const Made& m = made(model, colour);
    engine::Transform& transform = object.transform();
    glm::mat4 placed = transform.worldMatrix();
    if (!m.known) {
        const glm::mat4 block =
            glm::scale(glm::translate(placed, {0.0f, model.size.y * 0.5f, 0.0f}), model.size);
        out.push_back({unitBox(library_), block, colour, Material::Solid});
        return;
    }

    // Motion since the last frame this object was drawn in.
    // The world matrix's last column is the world position: walking the parents again for it
    // would make every object's matrices twice.
    const glm::vec3 position(placed[3]);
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
    bool braking = false, reversing = false;
    if (vehicle != nullptr) {
        steer = vehicle->steer;
        braking = vehicle->braking;
        reversing = vehicle->reversing;
        // The lean comes from the body's motion; in a frame with no time (paused) it holds still.
        const double dt = deltaTime_;
        if (vehicle->leans && dt > 0.0) {
            const float forward = vehicle->forwardSpeed;
            const float along = pose.moving ? (forward - pose.lastForward) / static_cast<float>(dt) : 0.0f;
            // Turning on a circle pushes the body outward by speed times turn rate.
            const float across = forward * vehicle->turnRate;
            pose.lastForward = forward;
            pose.moving = true;
            const float pitch = std::clamp(-along * kPitchPerAccel, -kMostPitch, kMostPitch);
            const float roll = std::clamp(across * kRollPerAccel, -kMostRoll, kMostRoll);
            const float share = 1.0f - std::exp(-static_cast<float>(dt) / kSpringSeconds);
            pose.pitch += (pitch - pose.pitch) * share;
            pose.roll += (roll - pose.roll) * share;
        } else if (dt > 0.0) {
            pose.moving = false;
            pose.pitch = pose.roll = 0.0f;
        }
    }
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
    // The body tips about the axles' height; the wheels stay where the ground has them.
    glm::mat4 body = placed;
    if (pose.pitch != 0.0f || pose.roll != 0.0f) {
        const float axle = m.wheelRadius;
        body = glm::translate(placed, {0.0f, axle, 0.0f});
        body = glm::rotate(body, pose.roll, {0, 0, 1});
        body = glm::rotate(body, pose.pitch, {1, 0, 0});
        body = glm::translate(body, {0.0f, -axle, 0.0f});
    }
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
            case Motion::BrakeLamp:
            case Motion::ReversingLamp:
                break;
        }
        glm::vec4 tint(1.0f);
        if (part.motion == Motion::BrakeLamp && !braking) tint = glm::vec4(glm::vec3(kBrakeLampOff), 1.0f);
        if (part.motion == Motion::ReversingLamp && !reversing)
            tint = glm::vec4(glm::vec3(kReversingLampOff), 1.0f);
        const bool wheel = part.motion == Motion::Wheel || part.motion == Motion::SteeredWheel;
        const glm::mat4& base = wheel ? placed : body;
        // Most parts do not move on their own: a product with the identity is a frame's worth
        // of multiplications for nothing.
        const bool still = motion == glm::mat4(1.0f);
        for (const glm::mat4& pin : part.pins)
            out.push_back({part.mesh, still ? base * pin : base * pin * motion, tint, part.material});
    }
}

void SceneModels::drawEmblem(const engine::Object& object, std::string_view shape, float top, float span,
                             float turn, const glm::vec4& colour, DrawList& out) {
    if (!isEmblemShape(shape)) return;
    const float size = std::clamp(span * kEmblemShare, kEmblemSmallest, kEmblemLargest);
    glm::vec3 at = object.transform().position();
    at.y += std::max(top + kEmblemGap, kEmblemClearance) + size * kEmblemHalfExtent;
    emblemKey_.assign("cue-emblem-");
    emblemKey_.append(shape);
    const MeshId mesh = library_.get(emblemKey_, [&] { return cueEmblem(shape); });
    const glm::mat4 placed = glm::rotate(glm::translate(glm::mat4(1.0f), at), turn, {0, 1, 0});
    out.push_back({mesh, glm::scale(placed, glm::vec3(size)), colour, Material::Glow});
    // A post from the marker's top up to the badge, so it stands on its marker rather than floating.
    const float foot = top, head = at.y - size * kEmblemHalfExtent;
    if (head > foot) {
        const glm::vec3 base = object.transform().position();
        const glm::mat4 post =
            glm::scale(glm::translate(glm::mat4(1.0f), {base.x, (foot + head) * 0.5f, base.z}),
                       {kEmblemPostWidth, head - foot, kEmblemPostWidth});
        out.push_back({unitBox(library_), post, colour, Material::Solid});
    }
}

void SceneModels::begin(double time, double deltaTime) {
    ++frame_;
    deltaTime_ = deltaTime;
    // Components come and go with scenes; forget what was seen once it could be stale in bulk.
    if (seen_.size() > 20000) seen_.clear();
    // Game time, so that a paused game's emblems hold still with everything else.
    turn_ =
        static_cast<float>(std::fmod(time, kEmblemTurnSeconds) / kEmblemTurnSeconds * 2.0 * std::numbers::pi);
}

void SceneModels::add(engine::Object& object, const engine::Model* model, const engine::Shape* shape,
                      const VehicleLook* vehicle, DrawList& out) {
    MeshLibrary& library = library_;
    const float turn = turn_;
    // A model's object is looked at for a cue only when there can be one to show.
    if (model != nullptr && !cues_) shape = nullptr;
    const engine::Cue* cue = cues_ && shape != nullptr ? engine::findCue(shape->cue) : nullptr;
    const float span = shape == nullptr          ? 0.0f
                       : shape->kind == "circle" ? shape->size.x
                                                 : std::max(shape->size.x, shape->size.z);
    if (model != nullptr) {
        drawModel(object, *model, cue ? cueColour(*cue, model->colour.a) : toVec4(model->colour), vehicle,
                  out);
        if (cue) {
            const float top =
                (isModelKind(model->kind)
                     ? modelBounds({model->kind, model->size, glm::vec4(1.0f), model->variant}).high.y
                     : model->size.y) +
                model->elevation;
            drawEmblem(object, cue->shape, top, span, turn, cueColour(*cue, 1.0f), out);
        }
        return;
    }
    if (shape != nullptr) {
        const glm::mat4 placed = object.transform().worldMatrix();
        const bool disc = shape->kind == "circle";
        const float height = disc ? 0.05f : 0.1f * static_cast<float>(shape->layer + 1);
        const glm::vec3 size = disc ? glm::vec3{shape->size.x, height, shape->size.x}
                                    : glm::vec3{shape->size.x, height, shape->size.z};
        const glm::mat4 world = glm::scale(glm::translate(placed, {0.0f, height * 0.5f, 0.0f}), size);
        const bool see_through = shape->colour.a < 1.0f;
        out.push_back(
            {disc ? unitDisc(library) : unitBox(library), world,
             cue ? cueColour(*cue, shape->colour.a) : toVec4(shape->colour),
             see_through ? Material::Glow : (shape->layer <= 1 ? Material::Ground : Material::Solid)});
        if (cue) drawEmblem(object, cue->shape, height, span, turn, cueColour(*cue, 1.0f), out);
    }
}

void SceneModels::end() {
    // Objects not drawn this frame start afresh when they come back.
    std::erase_if(poses_, [&](const auto& entry) { return entry.second.seen != frame_; });
}

void SceneModels::collect(engine::World& world, DrawList& out, const VehicleLookUp& vehicles) {
    out.clear();
    begin(world.time().time(), world.time().deltaTime());
    VehicleLook look;
    world.forEachActiveObject([&](engine::Object& object) {
        const auto* model = object.getComponent<engine::Model>();
        const auto* shape = object.getComponent<engine::Shape>();
        const bool vehicle = vehicles && vehicles(object, look);
        add(object, model, shape, vehicle ? &look : nullptr, out);
    });
    end();
    for (const std::string& kind : takeUnknownKinds())
        world.log().error(fmt::format("Model: no model of kind '{}' (shown as a block)", kind));
}

}  // namespace convoy::models
