// Level 4, cargo run: the level's own cargo truck carries the mission script.
// The station opening shows two crates on the platform; behind the fade they
// are gone and the cargo box sits on the truck. Two police barriers ("br4",
// "br5", both rods on "rod3") and the warehouse ("cmplte") follow.
//
//   x=0 start at the station (heading east) -> br4 x=90 -> bend north-east
//   -> br5 x=200 -> warehouse x=255

#include "game/missions/marker_tags.hpp"
#include "scenegen/gameplay_parts.hpp"

namespace convoy::scenegen {

namespace tags = game::marker_tags;

LevelDescription cargoRunLevel(const LevelPaths& level) {
    const std::string truck = level("CargoTruck");
    Component mission("l5");
    wireDrivingControls(mission);
    mission.ref("stationbcm", level("Station/StationCam"))
        .ref("fadin", paths::kFade)
        .ref("p1", level("Station/Crate1"))
        .ref("p2", level("Station/Crate2"))
        .ref("boxintruck", join(truck, "Cargo"))
        .ref("trucks5", truck)
        .ref("cam5", level("Barriers/Cam1"))
        .ref("policerods5", level("Barriers/Rod1"))
        .ref("trucks52", truck)
        .ref("cam52", level("Barriers/Cam2"))
        .ref("policerods52", level("Barriers/Rod2"));
    Node cargoTruck = truckBody("CargoTruck", "CARGO", {0.88, 0.68, 0.45, 1});
    cargoTruck.add(std::move(mission))
        .add(box("Cargo", {0, -1.2}, {2.2, 3.2}, {0.7, 0.55, 0.3, 1}, "CARGO", kDrawVehicles).inactive());

    Node root = levelRoot(level, truck);
    root.add(startPoint({0, 0}, 90))
        .add(route(
            "Route",
            {{8, 0}, {60, 0}, {90, 0}, {116, 0}, {140, 20}, {160, 38}, {170, 40}, {200, 40}, {257, 40}}))
        .add(fallbackCamera({130, 20}, 220))
        .add(std::move(cargoTruck));

    Node scenery("Scenery");
    scenery.add(road("Road1", {-12, 0}, {120, 0}))
        .add(road("Road2", {120, 0}, {160, 40}))
        .add(road("Road3", {160, 40}, {275, 40}))
        .add(box("Police1", {92, 12}, {4, 5}, colour::kPolice, "POLICE", kDrawProps))
        .add(box("Police2", {202, 52}, {4, 5}, colour::kPolice, "POLICE", kDrawProps))
        .add(box("Warehouse", {280, 40}, {20, 30}, colour::kBuilding, "WAREHOUSE", kDrawProps));
    root.add(std::move(scenery));

    Node station("Station");
    station.add(box("Platform", {0, 12}, {30, 8}, colour::kConcrete, "STATION", kDrawProps))
        .add(box("Crate1", {-4, 11}, {2.5, 2.5}, {0.7, 0.55, 0.3, 1}, "", kDrawVehicles))
        .add(box("Crate2", {4, 11}, {2.5, 2.5}, {0.7, 0.55, 0.3, 1}, "", kDrawVehicles))
        .add(cutCamera("StationCam", {0, 6}, 40))
        .add(walkingLoop("PorterLoop", {{-10, 14}, {10, 14}}))
        .add(walker("Porter1", level("Station/PorterLoop"), {-10, 14}, 1.2, 1, colour::kCivilian))
        .add(walker("Porter2", level("Station/PorterLoop"), {10, 14}, 1.2, 0, colour::kCivilian));
    root.add(std::move(station));

    Node barriers("Barriers");
    barriers
        .add(marker("BarrierMarker1", std::string(tags::level_five::kFirstBarrier), {90, 0}, {4, 12},
                    colour::kMarkerBarrier))
        .add(rod("Rod1", {"rod3"}, {94, 6}, 90))
        .add(cutCamera("Cam1", {92, 0}))
        .add(marker("BarrierMarker2", std::string(tags::level_five::kSecondBarrier), {200, 40}, {4, 12},
                    colour::kMarkerBarrier))
        .add(rod("Rod2", {"rod3"}, {204, 46}, 90))
        .add(cutCamera("Cam2", {202, 40}));
    root.add(std::move(barriers));

    root.add(marker("Delivery", std::string(tags::level_five::kCompletion), {255, 40}, {8, 12},
                    colour::kMarkerGoal));

    return {std::move(root), "Load the cargo at the station and deliver it to the warehouse.", {}};
}

}  // namespace convoy::scenegen
