#include "frontend/frame_extract.hpp"

#include <fmt/format.h>

#include "driving/vehicle_controller.hpp"
#include "engine/model.hpp"
#include "engine/object.hpp"
#include "engine/physics_body.hpp"
#include "engine/shape.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"

namespace convoy::desktop {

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
        const bool uiHere = ui && uiVisits(object, mode);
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

}  // namespace convoy::desktop
