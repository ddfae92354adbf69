// Level 3, tanker supply: the level's own tanker carries the mission script.
// The opening shows the depot while the filling pipe lowers onto the tanker
// ("pipe", 4 s in); two police barriers ("br1", "br2", both rods on
// "POLICEROD") and the fuel depot ("compl") follow, with two checkpoints.
//
//   z=0 start at the depot -> CP z=60 -> br1 z=100 -> bend to x=60 -> CP z=230
//   -> br2 z=260 -> fuel depot z=310

#include "game/missions/marker_tags.hpp"
#include "scenegen/gameplay_parts.hpp"

namespace convoy::scenegen {

namespace tags = game::marker_tags;

LevelDescription tankerSupplyLevel(const LevelPaths& level) {
    const std::string truck = level("Tanker");
    Component mission("TANKERSUPLY");
    wireDrivingControls(mission);
    mission.ref("lv1cam", level("Depot/OpeningCam"))
        .ref("trucks", truck)
        .ref("pipe", level("Depot/Pipe"))
        .ref("cam", level("Barriers/Cam1"))
        .ref("policerods", level("Barriers/Rod1"))
        .ref("cam2", level("Barriers/Cam2"))
        .ref("policerods2", level("Barriers/Rod2"));
    // Army khaki like the rest of the fleet, pale enough to stand out from the grass and the road.
    Node tanker = truckBody("Tanker", "TANKER", {0.78, 0.75, 0.5, 1});
    tanker.add(std::move(mission));

    Node root = levelRoot(level, truck);
    root.add(startPoint({0, 0}, 0))
        .add(route(
            "Route",
            {{0, 8}, {0, 60}, {0, 100}, {0, 140}, {30, 170}, {60, 200}, {60, 230}, {60, 260}, {60, 312}}))
        .add(fallbackCamera({30, 160}, 340))
        .add(std::move(tanker));

    Node scenery("Scenery");
    scenery.add(road("Road1", {0, -12}, {0, 140}))
        .add(road("Road2", {0, 140}, {60, 200}))
        .add(road("Road3", {60, 200}, {60, 330}))
        .add(box("Police1", {-12, 102}, {5, 4}, colour::kPolice, "POLICE", kDrawProps))
        .add(box("Police2", {48, 262}, {5, 4}, colour::kPolice, "POLICE", kDrawProps))
        .add(box("FuelDepot", {80, 312}, {20, 18}, colour::kBuilding, "FUEL DEPOT", kDrawProps))
        .add(disc("FuelTank1", {82, 290}, 8, colour::kConcrete, "", kDrawProps))
        .add(disc("FuelTank2", {82, 334}, 8, colour::kConcrete, "", kDrawProps));
    root.add(std::move(scenery));

    // The pipe swings down from its gantry onto the tanker when its flag is set.
    Component pipeMotion("Animator");
    pipeMotion.set("parameters", Json::array({"pipe"})).set("moveBy", Vec3{-3, 0, 0}).set("duration", 2.0);
    Node pipe("Pipe");
    pipe.at(Vec2{6, 0})
        .add(std::move(pipeMotion))
        .add(shape("box", {4, 1, 0.8}, {0.2, 0.2, 0.2, 1}, "", kDrawVehicles));
    Node depot("Depot");
    depot.add(box("Gantry", {12, 0}, {6, 14}, colour::kConcrete, "DEPOT", kDrawProps))
        .add(std::move(pipe))
        .add(cutCamera("OpeningCam", {5, 0}, 40));
    root.add(std::move(depot));

    Node barriers("Barriers");
    barriers
        .add(marker("BarrierMarker1", std::string(tags::tanker_supply::kFirstBarrier), {0, 100}, {12, 4},
                    colour::kMarkerBarrier))
        .add(rod("Rod1", {"POLICEROD"}, {-6, 104}, 0))
        .add(cutCamera("Cam1", {0, 100}))
        .add(marker("BarrierMarker2", std::string(tags::tanker_supply::kSecondBarrier), {60, 260}, {12, 4},
                    colour::kMarkerBarrier))
        .add(rod("Rod2", {"POLICEROD"}, {54, 264}, 0))
        .add(cutCamera("Cam2", {60, 260}));
    root.add(std::move(barriers));

    Node checkpoints("Checkpoints");
    checkpoints.add(checkpoint("CP1", {0, 60}, {12, 4}, level("Checkpoints/CP2"), true))
        .add(checkpoint("CP2", {60, 230}, {12, 4}, level("Checkpoints/ChainEnd"), false))
        .add(chainEnd({60, 230}));
    root.add(std::move(checkpoints));

    root.add(marker("Delivery", std::string(tags::tanker_supply::kCompletion), {60, 310}, {12, 8},
                    colour::kMarkerGoal));

    return {std::move(root), "Take the tanker through both police barriers to the fuel depot.", {}};
}

}  // namespace convoy::scenegen
