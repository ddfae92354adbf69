#include "scenegen/gameplay_parts.hpp"

#include <stdexcept>

#include <fmt/format.h>

#include "scenegen/scenes.hpp"

namespace convoy::scenegen {

void wireDrivingControls(Component& script, const DrivingControlFields& names) {
    script.ref(names.camera, paths::kDriveCam)
        .ref(names.gas, paths::kGas)
        .ref(names.brake, paths::kBrake)
        .ref(names.left, paths::kLeft)
        .ref(names.right, paths::kRight);
}

// Index 3 gives the root /Level3, which must agree with the node name levelRoot makes from the
// same index.
LevelPaths levelPaths(int index) {
    return LevelPaths{index, fmt::format("/Level{}", index)};
}

// The placement points at children named Start and Route that are not added here: the level must
// add both, the first with startPoint.
Node levelRoot(const LevelPaths& level, std::string_view ownTruck, std::string_view follower) {
    Component placement("TruckPlacement");
    placement.ref("truck", ownTruck)
        .ref("startPoint", level("Start"))
        .ref("route", level("Route"))
        .ref("follower", follower)
        .ref("drivingCamera", paths::kDriveCam);
    Node root(fmt::format("Level{}", level.index));
    root.inactive().add(std::move(placement));
    return root;
}

Node startPoint(Vec2 at, double heading) {
    Node n("Start");
    n.at(at).heading(heading);
    return n;
}

Node fallbackCamera(Vec2 at, double viewHeight) {
    return camera("FallbackCam", 1, at, viewHeight, 120);
}

// Priority 20 is above the driving camera's 10, so it starts off. placeCameras goes by the name:
// Cam1 is aimed using its sibling Rod1, and GateCam using GateRod.
Node cutCamera(std::string name, Vec2 at, double viewHeight) {
    Node n = camera(std::move(name), 20, at, viewHeight);
    n.inactive();
    return n;
}

const TruckHandling& truckHandling(std::string_view name) {
    for (const GarageTruck& t : kGarageTrucks)
        if (name == t.name) return t.handling;
    for (const LevelTruck& t : kLevelTrucks)
        if (name == t.name) return t.handling;
    throw std::logic_error(fmt::format("truck '{}' has no handling row (scenes.hpp)", name));
}

Node truckBody(std::string name, std::string_view model, Rgba colour) {
    const TruckHandling& h = truckHandling(name);
    Component body("PhysicsBody");
    body.set("mass", 6000.0);
    Component collider("BoxCollider");
    collider.set("layer", kLayerTrucks).set("size", Vec3{2.4, 2, 6});
    // The placement hands the controls to the one truck it puts down.
    Component vehicle("VehicleController");
    vehicle.set("playerControlled", false)
        .set("topSpeed", h.topSpeed)
        .set("reverseSpeed", h.reverseSpeed)
        .set("enginePower", h.enginePower)
        .set("brakePower", h.brakePower)
        .set("steerRate", h.steerRate)
        .set("grip", h.grip)
        .set("drag", h.drag)
        .set("engineBraking", h.engineBraking)
        .set("steerRampSeconds", h.steerRampSeconds)
        .set("steerAtTopSpeed", h.steerAtTopSpeed);
    Node n(std::move(name));
    n.tag("Player")
        .inactive()
        .add(std::move(body))
        .add(std::move(collider))
        .add(std::move(vehicle))
        .add(shape("box", {2.4, 1, 6}, colour, model, kDrawVehicles));
    return n;
}

Node checkpoint(std::string name, Vec2 at, Vec2 size, std::string_view next, bool startsActive) {
    Node n = marker(std::move(name), "Checkpoint", at, size, colour::kMarkerCheckpoint);
    Component pay("CheckPointCollect");
    pay.ref("NextCheckPoint", next);
    n.add(std::move(pay));
    // In a chain only the first should start active, since each later one is brought up by the one
    // before it.
    if (!startsActive) n.inactive();
    return n;
}

Component ambientLoop(std::string_view loop, double level, std::string_view source) {
    Component sound("AmbientLoop");
    sound.set("loop", std::string(loop)).set("level", level).ref("source", source);
    return sound;
}

Node chainEnd(Vec2 at) {
    Node n("ChainEnd");
    n.inactive().at(at);
    return n;
}

}  // namespace convoy::scenegen
