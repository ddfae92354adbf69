#include "frontend/frame_extract.hpp"

#include <fmt/format.h>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "driving/control_mode_view.hpp"
#include "driving/driving_button.hpp"
#include "driving/driving_wheel.hpp"
#include "driving/vehicle_controller.hpp"
#include "engine/cues.hpp"
#include "engine/guide_drawer.hpp"
#include "engine/model.hpp"
#include "engine/object.hpp"
#include "engine/physics_body.hpp"
#include "engine/physics_world.hpp"
#include "engine/shape.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"

namespace convoy::frontend {

namespace {

// Where a shape lies on the ground: the same placement the colliders use, so a truck is drawn
// where it collides.
struct GroundPose {
    glm::vec2 centre;
    float yaw;
    glm::vec2 scale;
};

GroundPose groundPose(const engine::Object& object) {
    const glm::mat4 m = object.transform().worldMatrix();
    return GroundPose{glm::vec2(m[3].x, m[3].z), engine::groundYaw(object.transform().rotation()),
                      glm::vec2(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[2])))};
}

// Keeps what the components' guides draw, on the ground, for the map to draw later.
class RecordedGuides final : public engine::GuideDrawer {
public:
    explicit RecordedGuides(std::vector<MapGuide>& out) : out_(out) {}
    void setColour(const engine::Colour& colour) override { colour_ = colour; }
    void line(const glm::vec3& from, const glm::vec3& to) override {
        MapGuide& g = out_.emplace_back();
        g.kind = MapGuide::Kind::Line;
        g.from = {from.x, from.z};
        g.to = {to.x, to.z};
        g.colour = colour_;
    }
    void wireSphere(const glm::vec3& centre, float radius) override {
        MapGuide& g = out_.emplace_back();
        g.kind = MapGuide::Kind::Ring;
        g.from = {centre.x, centre.z};
        g.radius = radius;
        g.colour = colour_;
    }

private:
    std::vector<MapGuide>& out_;
    engine::Colour colour_{1, 1, 1, 1};
};

}  // namespace

void addMapShape(const engine::Object& object, const engine::Shape& shape, bool vehicle, bool cues,
                 FlatMap& map) {
    const GroundPose pose = groundPose(object);
    MapShape& s = map.shapes.emplace_back();
    s.centre = pose.centre;
    s.yaw = pose.yaw;
    s.scale = pose.scale;
    s.size = {shape.size.x, shape.size.z};
    s.circle = shape.kind == "circle";
    s.vehicle = vehicle;
    s.layer = shape.layer;
    s.order = static_cast<std::uint32_t>(map.shapes.size() - 1);
    s.colour = shape.colour;
    // Colour-blind-safe cues: the role's palette colour, and its icon by the label.
    const engine::Cue* c = cues ? engine::findCue(shape.cue) : nullptr;
    if (c) s.colour = {c->colour.r, c->colour.g, c->colour.b, shape.colour.a};
    s.labelAt = static_cast<std::uint32_t>(map.text.size());
    if (!shape.label.empty() || c) {
        const std::string_view label = shape.displayLabel();
        if (c) {
            map.text.append(c->icon);
            if (!label.empty()) map.text.push_back(' ');
        }
        map.text.append(label);
    }
    s.labelSize = static_cast<std::uint32_t>(map.text.size() - s.labelAt);
}

void addMapGuides(engine::World& world, engine::Object& object, FlatMap& map) {
    RecordedGuides guides(map.guides);
    for (const auto& c : object.components()) {
        world.guarded([&] { c->drawGuides(guides); });
        if (const auto* cam = dynamic_cast<const engine::Camera*>(c.get())) {
            MapGuide& g = map.guides.emplace_back();
            g.kind = MapGuide::Kind::Camera;
            g.frame = cameraFrame(*cam);
            g.pose = cameraPose(*cam);
        }
    }
}

models::VehicleLook vehicleLook(const engine::Object& object) {
    models::VehicleLook look;
    const auto* vehicle = object.getComponent<driving::VehicleController>();
    if (!vehicle) return look;
    const auto* body = object.getComponent<engine::PhysicsBody>();
    look.steer = vehicle->steering();
    look.braking = vehicle->braking();
    look.reversing = vehicle->reversing();
    look.leans = body != nullptr && !vehicle->frozen();
    look.forwardSpeed = vehicle->forwardSpeed();
    look.turnRate = body ? body->angularVelocity() : 0.0f;
    return look;
}

// One walk of the active tree, in scene order, feeding every part of the extract at once.
struct FrameExtractor::Walk {
    engine::World& world;
    models::SceneModels& models;
    const ExtractWants& wants;
    driving::MobileControlMode mode;
    FrameExtract& out;

    void visit(engine::Object& object, const UiPlace& at, bool ui) {
        if (!object.activeSelf()) return;
        const engine::Model* model = nullptr;
        const engine::Shape* shape = nullptr;
        const driving::VehicleController* vehicle = nullptr;
        engine::UIRect* rect = nullptr;
        engine::TextLabel* label = nullptr;
        bool drivingControl = false;  // only these can be left off the screen by the control mode
        for (const auto& c : object.components()) {
            engine::Component& k = *c;
            if (!model && engine::Object::isA<engine::Model>(k)) {
                model = static_cast<const engine::Model*>(&k);
            } else if (!shape && engine::Object::isA<engine::Shape>(k)) {
                shape = static_cast<const engine::Shape*>(&k);
            } else if (!vehicle && engine::Object::isA<driving::VehicleController>(k)) {
                vehicle = static_cast<const driving::VehicleController*>(&k);
            } else if (!rect && engine::Object::isA<engine::UIRect>(k)) {
                rect = static_cast<engine::UIRect*>(&k);
            } else if (!label && engine::Object::isA<engine::TextLabel>(k)) {
                label = static_cast<engine::TextLabel*>(&k);
            } else if (!drivingControl && (engine::Object::isA<driving::DriveButton>(k) ||
                                           engine::Object::isA<driving::SteeringWheel>(k))) {
                drivingControl = true;
            }
        }
        if ((model || shape) && wants.items) {
            const models::VehicleLook look = vehicle ? vehicleLook(object) : models::VehicleLook{};
            models.add(object, model, shape, vehicle ? &look : nullptr, out.items);
        }
        if (shape && (wants.flatMap || wants.miniMap)) {
            // Every shape of the object, as the flat map has always drawn them.
            for (const auto& c : object.components()) {
                if (engine::Object::isA<engine::Shape>(*c))
                    addMapShape(object, static_cast<const engine::Shape&>(*c), vehicle != nullptr, out.cues,
                                out.map);
            }
        }
        if (wants.guides) addMapGuides(world, object, out.map);
        UiPlace here = at;
        const bool uiHere =
            ui && !object.destroyPending() && (!drivingControl || driving::shownInMode(object, mode));
        if (uiHere && (rect || label)) here = addUiElement(object, rect, label, at, out.cues, out.ui);
        for (const auto& child : object.children()) visit(*child, here, uiHere);
    }
};

void FrameExtractor::extract(engine::World& world, const CameraView& camera, double time,
                             const ExtractWants& wants, FrameExtract& out) {
    out.items.clear();
    out.ui.clear();
    out.map.clear();
    out.pose = camera.pose();
    out.frame = camera.frame();
    out.chasing = camera.chasing();
    out.blending = camera.blending();
    out.time = time;
    out.cues = cuesOn(world);
    models_.setCues(out.cues);
    if (wants.items) models_.begin(world.time().time(), world.time().deltaTime());
    Walk walk{world, models_, wants, drivingMode(world), out};
    for (const auto& root : world.roots()) walk.visit(*root, designPlace(), true);
    if (wants.items) models_.end();
    for (const std::string& kind : models_.takeUnknownKinds())
        world.log().error(fmt::format("Model: no model of kind '{}' (shown as a block)", kind));
    if (wants.flatMap || wants.miniMap) sortMap(out.map);
    out.miniMap = wants.miniMap && miniMapView(world, out.miniMapView);
}

}  // namespace convoy::frontend
