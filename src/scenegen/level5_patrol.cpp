// Level 5, patrol: the level's own patrol truck carries the mission script. The
// station opening looks over the radar post for 14.2 s; two police barriers
// ("br6", "br7", both rods on "rod3"), a chain of three checkpoints and the
// border post ("compl") follow.
//
//   z=0 start -> CP z=50 -> br6 z=90 -> bend north-west -> CP -> br7 z=230
//   -> CP z=260 -> border post z=290

#include "game/missions/marker_tags.hpp"
#include "scenegen/gameplay_parts.hpp"

namespace convoy::scenegen {

namespace tags = game::marker_tags;

LevelDescription patrolLevel(const LevelPaths& level) {
    const std::string truck = level("PatrolTruck");
    Component mission("L6");
    wireDrivingControls(mission);
    mission.ref("stationbcm", level("RadarPost/StationCam"))
        .ref("trucks6", truck)
        .ref("cam6", level("Barriers/Cam1"))
        .ref("policerods6", level("Barriers/Rod1"))
        .ref("trucks62", truck)
        .ref("cam62", level("Barriers/Cam2"))
        .ref("policerods62", level("Barriers/Rod2"));
    Node patrolTruck = truckBody("PatrolTruck", "PATROL", {0.92, 0.72, 0.35, 1});
    patrolTruck.add(std::move(mission));

    Node root = levelRoot(level, truck);
    root.add(startPoint({0, 0}, 0))
        .add(route(
            "Route",
            {{0, 8}, {0, 50}, {0, 90}, {0, 120}, {-30, 150}, {-60, 180}, {-60, 230}, {-60, 260}, {-60, 292}}))
        .add(fallbackCamera({-30, 150}, 340))
        .add(std::move(patrolTruck));

    Node scenery("Scenery");
    scenery.add(road("Road1", {0, -12}, {0, 120}))
        .add(road("Road2", {0, 120}, {-60, 180}))
        .add(road("Road3", {-60, 180}, {-60, 310}))
        .add(box("Police1", {-12, 92}, {5, 4}, colour::kPolice, "POLICE", kDrawProps))
        .add(box("Police2", {-72, 232}, {5, 4}, colour::kPolice, "POLICE", kDrawProps))
        .add(box("BorderPost", {-60, 312}, {30, 10}, colour::kBuilding, "BORDER", kDrawProps));
    root.add(std::move(scenery));

    Node radar("RadarPost");
    radar.add(box("Hut", {20, 20}, {10, 8}, colour::kArmyGreen, "RADAR", kDrawProps))
        .add(spinner("Dish", {20, 30}, 60, {6, 1}, {0.8, 0.8, 0.8, 1}))
        .add(cutCamera("StationCam", {20, 25}, 50));  // between the hut and its dish
    root.add(std::move(radar));

    Node barriers("Barriers");
    barriers
        .add(marker("BarrierMarker1", std::string(tags::patrol_level::kFirstBarrier), {0, 90}, {12, 4},
                    colour::kMarkerBarrier))
        .add(rod("Rod1", {"rod3"}, {-6, 94}, 0))
        .add(cutCamera("Cam1", {0, 90}))
        .add(marker("BarrierMarker2", std::string(tags::patrol_level::kSecondBarrier), {-60, 230}, {12, 4},
                    colour::kMarkerBarrier))
        .add(rod("Rod2", {"rod3"}, {-66, 234}, 0))
        .add(cutCamera("Cam2", {-60, 230}));
    root.add(std::move(barriers));

    Node checkpoints("Checkpoints");
    checkpoints.add(checkpoint("CP1", {0, 50}, {12, 4}, level("Checkpoints/CP2"), true))
        .add(checkpoint("CP2", {-30, 150}, {10, 10}, level("Checkpoints/CP3"), false))
        .add(checkpoint("CP3", {-60, 260}, {12, 4}, level("Checkpoints/ChainEnd"), false))
        .add(chainEnd({-60, 260}));
    root.add(std::move(checkpoints));

    root.add(marker("Arrival", std::string(tags::patrol_level::kCompletion), {-60, 290}, {12, 8},
                    colour::kMarkerGoal));

    return {
        std::move(root), "Patrol the border road: pass both police barriers and reach the border post.", {}};
}

}  // namespace convoy::scenegen
