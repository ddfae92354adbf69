// Level 1, escort: driven with the garage truck. An escort rig rides exactly on
// the truck (it follows it at every physics step) and carries the level's own
// mission script: the rig's collider is on the rig layer, so it meets only the
// rig's markers ("Player" boarding, "Barrier" or "Barrier1", "barri2",
// "barri3") and never the truck itself. The truck's own mission script meets
// only "Complete" here, which finishes the level through the win screen.
//
//   x=-150 start (heading east) -> squad x=-110 -> first rod x=-44 (two lanes:
//   "Barrier" right, "Barrier1" left) -> barri2 x=10 -> bend north at x=80
//   -> barri3 z=50 -> Complete z=110; a village street leaves the road southward at x=34

#include "game/missions/marker_tags.hpp"
#include "scenegen/gameplay_parts.hpp"

namespace convoy::scenegen {

namespace tags = game::marker_tags;

namespace {

Node escortRig(const LevelPaths& level) {
    Component mission("levelOne");
    wireDrivingControls(mission);
    mission.ref("lv1cam", level("Squad/BoardingCam"))
        .ref("idlearmy", level("Squad/Waiting"))
        .ref("walkingarmy", level("Squad/Walking"))
        .ref("trucksettingarmy", level("EscortRig/SeatedSquad"))
        .ref("fadin", paths::kFade)
        .ref("campletecamera", level("CompleteCam"))
        .ref("policerods", level("Barriers/Rod1"))
        .ref("cam", level("Barriers/Cam1"))
        .ref("policerods2", level("Barriers/Rod2"))
        .ref("cam2", level("Barriers/Cam2"))
        .ref("policerods3", level("Barriers/Rod3"))
        .ref("cam3", level("Barriers/Cam3"));
    Component body("PhysicsBody");
    body.set("kinematic", true);
    Component collider("BoxCollider");
    collider.set("isTrigger", true).set("layer", kLayerRigs).set("size", Vec3{2.4, 2, 6});
    Node rig("EscortRig");
    // The placement puts it on the truck and switches it on.
    rig.inactive()
        .tag("Escort")
        .add(std::move(body))
        .add(std::move(collider))
        .add(Component("FollowTarget"))
        .add(std::move(mission))
        .add(box("SeatedSquad", {0, -1}, {2, 3}, colour::kSoldier, "", kDrawVehicles).inactive());
    return rig;
}

}  // namespace

LevelDescription escortLevel(const LevelPaths& level) {
    Node root = levelRoot(level, "", level("EscortRig"));
    root.add(startPoint({-150, 0}, 90))
        .add(route("Route", {{-140, 0},
                             {-110, 0},
                             {-80, -3},
                             {-60, -3},
                             {-48, -3},
                             {-30, -3},
                             {-10, 0},
                             {10, 0},
                             {60, 0},
                             {72, 1},
                             {78, 6},
                             {80, 16},
                             {80, 50},
                             {80, 112}}))
        .add(fallbackCamera({-40, 40}, 300))
        .add(escortRig(level));

    Node scenery("Scenery");
    scenery.add(road("Road1", {-160, 0}, {80, 0}))
        .add(road("Road2", {80, 0}, {80, 130}))
        // The village's street, off the route to the south: the truck drives on past it.
        .add(road("RoadVillage", {34, 0}, {34, -44}, 8))
        .add(box("LaneLine", {-48, 0}, {60, 0.4}, colour::kWhite, "", kDrawRoads))
        .add(box("House1", {-80, 16}, {10, 8}, colour::kBuilding, "", kDrawProps))
        .add(box("House2", {-20, -16}, {12, 8}, colour::kBuilding, "", kDrawProps))
        .add(box("House3", {40, 16}, {10, 10}, colour::kBuilding, "VILLAGE", kDrawProps))
        .add(box("Outpost", {80, 130}, {30, 14}, colour::kBuilding, "OUTPOST", kDrawProps))
        .add(walkingLoop("MarketLoop", {{30, 10}, {50, 10}, {50, 24}, {30, 24}}))
        .add(walker("Villager1", level("Scenery/MarketLoop"), {30, 10}, 1.2, 1, colour::kCivilian))
        .add(walker("Villager2", level("Scenery/MarketLoop"), {50, 24}, 1.0, 3, colour::kCivilian));
    root.add(std::move(scenery));

    Node squad("Squad");
    squad
        .add(marker("Pickup", std::string(tags::level_one::kBoarding), {-110, 0}, {6, 12},
                    colour::kMarkerPickup, kLayerRigMarkers))
        .add(cutCamera("BoardingCam", {-112, 5}, 28));
    Node waiting("Waiting");
    waiting.add(figure("Soldier1", {-112, 12}, colour::kSoldier))
        .add(figure("Soldier2", {-110, 13}, colour::kSoldier))
        .add(figure("Soldier3", {-108, 12}, colour::kSoldier));
    const std::string loop = level("Squad/WalkLoop");
    Node walking("Walking");
    walking.inactive()
        .add(walker("Soldier1", loop, {-110, 12}, 1.6, 1, colour::kSoldier))
        .add(walker("Soldier2", loop, {-107, 12}, 1.6, 0, colour::kSoldier))
        .add(walker("Soldier3", loop, {-110, 3.5}, 1.6, 2, colour::kSoldier));
    squad.add(std::move(waiting))
        .add(walkingLoop("WalkLoop", {{-110, 12}, {-110, 3.5}, {-107, 3.5}, {-107, 12}}))
        .add(std::move(walking));
    root.add(std::move(squad));

    Node barriers("Barriers");
    barriers
        .add(marker("BarrierRight", std::string(tags::level_one::kFirstBarrier), {-48, -3}, {4, 6},
                    colour::kMarkerBarrier, kLayerRigMarkers))
        .add(marker("BarrierLeft", std::string(tags::level_one::kFirstBarrierOtherSide), {-48, 3}, {4, 6},
                    colour::kMarkerBarrier, kLayerRigMarkers))
        .add(rod("Rod1", {"POLICEROD"}, {-44, 6}, 90))
        .add(cutCamera("Cam1", {-46, 0}))
        .add(marker("BarrierMarker2", std::string(tags::level_one::kSecondBarrier), {10, 0}, {4, 12},
                    colour::kMarkerBarrier, kLayerRigMarkers))
        .add(rod("Rod2", {"rod2"}, {14, 6}, 90))
        .add(cutCamera("Cam2", {12, 0}))
        .add(marker("BarrierMarker3", std::string(tags::level_one::kThirdBarrier), {80, 50}, {12, 4},
                    colour::kMarkerBarrier, kLayerRigMarkers))
        .add(rod("Rod3", {"rod3"}, {74, 54}, 0))
        .add(cutCamera("Cam3", {80, 52}));
    root.add(std::move(barriers));

    // The truck's own mission script finishes here; the rig never meets this marker.
    root.add(marker("Complete", std::string(tags::truck_controler::kCompletion), {80, 110}, {12, 8},
                    colour::kMarkerGoal))
        .add(cutCamera("CompleteCam", {80, 110}, 26));

    return {std::move(root),
            "Escort: pick up the squad, get through the police barriers and reach the outpost.",
            {}};
}

}  // namespace convoy::scenegen
