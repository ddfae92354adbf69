// Level 6, air support: the level's own support truck carries the mission
// script. The opening watches the helipad: 16 s in the soldiers board and the
// helicopter lifts off ("heli"), and it is gone when the opening ends at 21 s.
// Two police barriers ("br6", "br7", both rods on "rod3") and the landing
// zone ("compl") follow.
//
//   z=0 start -> br6 z=70 -> east along z=100 -> north at x=80 -> br7 z=160
//   -> landing zone z=230

#include "game/missions/marker_tags.hpp"
#include "scenegen/gameplay_parts.hpp"

namespace convoy::scenegen {

namespace tags = game::marker_tags;

// Builds the air support level: a truck with the mission script, a helipad for the opening, and a
// road with two barriers that turns east and then north. The script and the ambient loop refer to
// helipad nodes by path before those are built, so a renamed node has to be renamed in these paths
// as well. Groups are filled before they are moved into the root, which is returned with the
// briefing line.
LevelDescription airSupportLevel(const LevelPaths& level) {
    const std::string truck = level("SupportTruck");
    Component mission("l7");
    wireDrivingControls(mission);
    // The barrier fields and marker tags are the same as in the patrol level, so a change to a
    // patrol_level tag reaches both levels.
    mission.ref("stationbcm", level("Helipad/StationCam"))
        .ref("trucks6", truck)
        .ref("cam6", level("Barriers/Cam1"))
        .ref("policerods6", level("Barriers/Rod1"))
        .ref("trucks62", truck)
        .ref("cam62", level("Barriers/Cam2"))
        .ref("policerods62", level("Barriers/Rod2"))
        .ref("army1", level("Helipad/Soldiers"))
        .ref("heli", level("Helipad/Helicopter"));
    Node supportTruck = truckBody("SupportTruck", "SUPPORT", {0.7, 0.85, 0.95, 1});
    supportTruck.add(std::move(mission));

    Node root = levelRoot(level, truck);
    root.add(ambientLoop("heli", 0.8, level("Helipad/Helicopter")));
    // The roads meet at right angles at (0, 100) and (80, 100), but the route cuts both corners:
    // it leaves x=0 after z=92 and joins z=100 at x=16.
    root.add(startPoint({0, 0}, 0))
        .add(route("Route", {{0, 8},
                             {0, 70},
                             {0, 92},
                             {6, 99},
                             {16, 100},
                             {72, 100},
                             {79, 106},
                             {80, 116},
                             {80, 160},
                             {80, 232}}))
        .add(fallbackCamera({40, 120}, 280))
        .add(std::move(supportTruck));

    Node scenery("Scenery");
    scenery.add(road("Road1", {0, -12}, {0, 100}))
        .add(road("Road2", {0, 100}, {80, 100}))
        .add(road("Road3", {80, 100}, {80, 250}))
        .add(box("Police1", {-12, 72}, {5, 4}, colour::kPolice, "POLICE", kDrawProps))
        .add(box("Police2", {68, 162}, {5, 4}, colour::kPolice, "POLICE", kDrawProps))
        .add(disc("LandingZone", {100, 230}, 24, colour::kSand, "LZ", kDrawRoads));
    root.add(std::move(scenery));

    Component lift("Animator");
    // The move is relative: from (24, 24) the helicopter ends at x=54, z=84, raised by 20.
    // Starting 16 s in, its 5 s end just as the opening does at 21 s, so a longer lift would not
    // finish in view.
    lift.set("parameters", Json::array({"heli"})).set("moveBy", Vec3{30, 20, 60}).set("duration", 5.0);
    Node heli("Helicopter");
    heli.at(Vec2{24, 24})
        .add(std::move(lift))
        .add(shape("box", {3, 1, 9}, colour::kArmyGreen, "HELI", kDrawVehicles))
        .add(spinner("Rotor", {0, 0}, 720, {12, 0.5}, {0.15, 0.15, 0.15, 1}));
    Node soldiers("Soldiers");
    // One parent holds all three figures, so the script's single "army1" reference covers the
    // whole group.
    soldiers.add(figure("Soldier1", {14, 20}, colour::kSoldier))
        .add(figure("Soldier2", {14, 23}, colour::kSoldier))
        .add(figure("Soldier3", {14, 26}, colour::kSoldier));
    Node helipad("Helipad");
    helipad.add(disc("Pad", {24, 24}, 16, colour::kConcrete, "H", kDrawRoads))
        .add(std::move(soldiers))
        .add(std::move(heli))
        .add(cutCamera("StationCam", {16, 20}, 50));
    root.add(std::move(helipad));

    Node barriers("Barriers");
    // Each barrier's parts keep fixed offsets from its marker and must move with it: the second,
    // at (80, 160), has its rod at (74, 164) and its police box, in the scenery, at (68, 162).
    barriers
        .add(marker("BarrierMarker1", std::string(tags::patrol_level::kFirstBarrier), {0, 70}, {12, 4},
                    colour::kMarkerBarrier))
        .add(rod("Rod1", {"rod3"}, {-6, 74}, 0))
        .add(cutCamera("Cam1", {0, 70}))
        .add(marker("BarrierMarker2", std::string(tags::patrol_level::kSecondBarrier), {80, 160}, {12, 4},
                    colour::kMarkerBarrier))
        .add(rod("Rod2", {"rod3"}, {74, 164}, 0))
        .add(cutCamera("Cam2", {80, 160}));
    root.add(std::move(barriers));

    root.add(marker("Arrival", std::string(tags::patrol_level::kCompletion), {80, 230}, {12, 8},
                    colour::kMarkerGoal));

    return {
        std::move(root), "Support the air unit: get through both police barriers to the landing zone.", {}};
}

}  // namespace convoy::scenegen
