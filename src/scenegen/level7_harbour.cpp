// Level 7, harbour crossing: the level's own truck carries the barrier-and-
// completion script. For the 27 s boat opening the level's overview camera
// watches the boat cross the harbour. At the harbour gate the "br3" barrier
// opens the gate rod ("rod3"); the gate's volume closes it again ("POLICEROD")
// once the truck has driven through. The quay and the causeway run between
// water that fails the level, and the countdown runs out unless the truck
// reaches the far quay ("compt") in time.
//
// Two sensors ride on the truck: one tagged "failedinwater" that only the water
// meets, and one tagged "Player" that only the gate's volume meets, since the
// truck's own script switches off every marker its body touches.
//
//   z=0 start -> br3 z=70, gate z=76..84 -> causeway z=130..210 -> compt z=230

#include "game/missions/marker_tags.hpp"
#include "scenegen/gameplay_parts.hpp"

namespace convoy::scenegen {

namespace tags = game::marker_tags;

namespace {

Node sensor(std::string name, std::string tag, int layer, Vec2 size) {
    Component collider("BoxCollider");
    collider.set("isTrigger", true).set("layer", layer).set("size", Vec3{size.x, 2, size.z});
    Node n(std::move(name));
    n.tag(std::move(tag)).add(std::move(collider));
    return n;
}

Node water(std::string name, Vec2 at, Vec2 size) {
    Component collider("BoxCollider");
    collider.set("isTrigger", true).set("layer", kLayerWater).set("size", Vec3{size.x, 2, size.z});
    Node n(std::move(name));
    Component look = shape("box", {size.x, 1, size.z}, colour::kWater, "", kDrawGround);
    look.set("cue", "danger");  // it fails the mission: not just more ground
    // No script routes "water": the tag only lets testers aim at it.
    n.tag("water").at(at).add(std::move(look)).add(std::move(collider));
    n.add(Component("FAILEDS"));
    return n;
}

}  // namespace

LevelDescription harbourLevel(const LevelPaths& level) {
    const std::string truck = level("HarbourTruck");
    Component barrier("ffr");
    barrier.ref("trucks4", truck)
        .ref("cam4", level("Gate/GateCam"))
        .ref("policerods4", level("Gate/GateRod"));
    Node harbourTruck = truckBody("HarbourTruck", "ARMY TRUCK", {0.92, 0.8, 0.55, 1});
    harbourTruck.add(std::move(barrier))
        .add(sensor("WaterSensor", std::string(tags::failure_zone::kInWater), kLayerWaterSensor, {2.2, 5.6}))
        .add(sensor("GateSensor", std::string(tags::kPlayer), kLayerGateSensor, {2.4, 6}));

    Component opening("boatlvlv");
    wireDrivingControls(opening);
    opening.ref("stationboat", level("Harbour/BoatAtStation"))
        .ref("boatinwater", level("Harbour/BoatCrossing"))
        .ref("eni", level("Harbour/PatrolBoat"));
    Node boatOpening("BoatOpening");
    boatOpening.add(std::move(opening));

    // The last level: its win panel offers no next level.
    Component noNextLevel("ObjectSwitch");
    noNextLevel.ref("target", "/Canvas/WinPanel/Box/NextButton").set("active", false);
    Node lastLevel("NoNextLevel");
    lastLevel.add(std::move(noNextLevel));

    Node root = levelRoot(level, truck);
    root.add(ambientLoop("water", 0.8, level("Harbour/WaterWest")));
    root.add(startPoint({0, 0}, 0))
        .add(route("Route", {{0, 8}, {0, 70}, {0, 100}, {0, 160}, {0, 232}}))
        // Over the harbour: the view of the boat opening, while the driving camera is off.
        .add(fallbackCamera({-12, 90}, 240))
        .add(std::move(harbourTruck))
        .add(std::move(boatOpening))
        .add(std::move(lastLevel));

    Node harbour("Harbour");
    harbour.add(water("WaterWest", {-40, 100}, {60, 220}))
        .add(water("WaterEast", {40, 170}, {60, 80}))
        .add(road("Quay", {0, -12}, {0, 250}))
        .add(box("Pier", {-14, 30}, {8, 3}, colour::kConcrete, "", kDrawRoads))
        .add(box("BoatAtStation", {-20, 30}, {4, 10}, {0.9, 0.9, 0.85, 1}, "BOAT", kDrawVehicles))
        .add(walkingLoop("BoatLoop", {{-20, 30}, {-50, 60}, {-50, 110}, {-22, 80}}))
        .add(walker("BoatCrossing", level("Harbour/BoatLoop"), {-20, 30}, 4, 1, {0.9, 0.9, 0.85, 1}, "BOAT")
                 .inactive())
        .add(box("PatrolBoat", {-45, 150}, {4, 9}, colour::kPolice, "PATROL", kDrawVehicles))
        .add(box("Crane", {14, 40}, {6, 6}, {0.85, 0.6, 0.1, 1}, "CRANE", kDrawProps))
        .add(spinner("CraneArm", {14, 40}, 12, {18, 1}, {0.85, 0.6, 0.1, 1}))
        .add(box("FarQuay", {0, 250}, {40, 16}, colour::kConcrete, "FAR QUAY", kDrawProps));
    root.add(std::move(harbour));

    Component gate("doorrod");
    gate.ref("policerods", level("Gate/GateRod")).ref("cam", level("Gate/GateCam"));
    Component gateVolume("BoxCollider");
    gateVolume.set("isTrigger", true).set("layer", kLayerGates).set("size", Vec3{12, 2, 8});
    Node gateLine("GateVolume");
    gateLine.at(Vec2{0, 80}).add(std::move(gateVolume)).add(std::move(gate));
    Node gateGroup("Gate");
    gateGroup
        .add(marker("BarrierMarker", std::string(tags::barrier_finish::kBarrier), {0, 70}, {12, 4},
                    colour::kMarkerBarrier))
        .add(rod("GateRod", {"rod3", "POLICEROD"}, {-6, 74}, 0))
        .add(cutCamera("GateCam", {0, 72}))
        .add(std::move(gateLine))
        .add(box("PostWest", {-8, 74}, {2, 2}, colour::kConcrete, "", kDrawProps))
        .add(box("PostEast", {8, 74}, {2, 2}, colour::kConcrete, "GATE", kDrawProps));
    root.add(std::move(gateGroup));

    // The countdown lives on the finish marker, so reaching it (which switches the
    // marker off) stops the clock instead of letting it fail a won level later.
    Component countdown("timd");
    countdown.set("timevalue", 180.0).ref("timertext", join(paths::kInstructions, "Instruction7/Timer"));
    Node finish = marker("FarQuayMarker", std::string(tags::barrier_finish::kCompletion), {0, 230}, {12, 8},
                         colour::kMarkerGoal);
    finish.add(std::move(countdown));
    root.add(std::move(finish));

    std::vector<Node> extras;
    // Under the pause and skip controls, clear of the top banner and the instruction card.
    // On a plate like the HUD's other figures, so it reads over sky and water alike.
    extras.push_back(panel("TimerPlate", {1, 0, -110, 130, 170, 54}, {0, 0, 0, 0.45}));
    extras.push_back(label("Timer", "03:00", {1, 0, -110, 130, 160, 50}, 36));
    return {std::move(root), "Cross the harbour before the time runs out. Keep out of the water!",
            std::move(extras)};
}

}  // namespace convoy::scenegen
