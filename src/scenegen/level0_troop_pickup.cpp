// Level 0, troop pick-up: driven with the garage truck, whose own mission
// script runs it. A helicopter circles while the opening shows the truck from
// above; at the camp ("levl1") soldiers walk to the truck and climb on; three
// police barriers ("Barrier", "barri2", "barri3") open while the truck waits;
// a chain of three checkpoints pays growing cash; the base is "Complete".
//
//   z=0 start -> camp z=45 -> CP z=80 -> Barrier z=110 -> CP z=150 -> barri2 z=180
//   -> bend to x=40 -> CP z=258 -> barri3 z=280 -> Complete z=320

#include "game/missions/marker_tags.hpp"
#include "scenegen/gameplay_parts.hpp"

namespace convoy::scenegen {

namespace tags = game::marker_tags;

LevelDescription troopPickupLevel(const LevelPaths& level) {
    Node root = levelRoot(level, "");
    root.add(startPoint({0, 0}, 0))
        .add(route("Route", {{0, 8},
                             {0, 45},
                             {0, 80},
                             {0, 110},
                             {0, 150},
                             {0, 180},
                             {0, 198},
                             {20, 220},
                             {40, 242},
                             {40, 258},
                             {40, 280},
                             {40, 322}}))
        .add(fallbackCamera({20, 160}, 360));

    Node scenery("Scenery");
    scenery.add(road("Road1", {0, -10}, {0, 200}))
        .add(road("Road2", {0, 200}, {40, 240}))
        .add(road("Road3", {40, 240}, {40, 340}))
        .add(box("Tent1", {18, 40}, {8, 6}, colour::kArmyGreen, "CAMP", kDrawProps))
        .add(box("Tent2", {18, 52}, {8, 6}, colour::kArmyGreen, "", kDrawProps))
        .add(box("Base", {40, 352}, {36, 16}, colour::kBuilding, "BASE", kDrawProps))
        .add(box("Police1", {-12, 112}, {5, 4}, colour::kPolice, "POLICE", kDrawProps))
        .add(box("Police2", {-12, 182}, {5, 4}, colour::kPolice, "POLICE", kDrawProps))
        .add(box("Police3", {28, 282}, {5, 4}, colour::kPolice, "POLICE", kDrawProps));
    root.add(std::move(scenery));

    // The opening's cut scene: a helicopter on a wide loop over the route.
    Node heli("CutScene");
    Component circle("MovingPath");
    circle.ref("PathFollow", level("HeliLoop")).set("speed", 14.0);
    heli.inactive()
        .at(Vec2{60, 60})
        .add(std::move(circle))
        .add(shape("box", {3, 1, 9}, colour::kArmyGreen, "HELI", kDrawVehicles))
        .add(spinner("Rotor", {0, 0}, 720, {12, 0.5}, {0.15, 0.15, 0.15, 1}));
    root.add(walkingLoop("HeliLoop", {{60, 60}, {60, 260}, {-30, 260}, {-30, 60}})).add(std::move(heli));
    root.add(ambientLoop("heli", 0.7, level("CutScene")));

    // The camp: soldiers wait, walk to the truck and back, and are then seen seated on it.
    Node boarding("Boarding");
    boarding
        .add(marker("Pickup", std::string(tags::truck_controler::kPickup), {0, 45}, {12, 6},
                    colour::kMarkerPickup))
        .add(cutCamera("BoardingCam", {6, 45}, 28))
        .add(box("Arrow", {0, 62}, {3, 6}, {1, 0.9, 0.2, 1}, "GO", kDrawMarkers).inactive());
    Node waiting("Waiting");
    waiting.add(figure("Soldier1", {12, 43}, colour::kSoldier))
        .add(figure("Soldier2", {13.5, 45}, colour::kSoldier))
        .add(figure("Soldier3", {12, 47}, colour::kSoldier));
    const std::string loop = level("Boarding/WalkLoop");
    Node walking("Walking");
    walking.inactive()
        .add(walker("Soldier1", loop, {12, 44}, 1.6, 1, colour::kSoldier))
        .add(walker("Soldier2", loop, {12, 46}, 1.6, 2, colour::kSoldier))
        .add(walker("Soldier3", loop, {4, 46}, 1.6, 3, colour::kSoldier));
    boarding.add(std::move(waiting))
        .add(walkingLoop("WalkLoop", {{12, 44}, {3.5, 44}, {3.5, 46}, {12, 46}}))
        .add(std::move(walking));
    root.add(std::move(boarding));

    Node barriers("Barriers");
    barriers
        .add(marker("BarrierMarker1", std::string(tags::truck_controler::kFirstBarrier), {0, 110}, {12, 4},
                    colour::kMarkerBarrier))
        .add(rod("Rod1", {"POLICEROD"}, {-6, 114}, 0))
        .add(cutCamera("Cam1", {0, 110}))
        .add(marker("BarrierMarker2", std::string(tags::truck_controler::kSecondBarrier), {0, 180}, {12, 4},
                    colour::kMarkerBarrier))
        .add(rod("Rod2", {"rod2"}, {-6, 184}, 0))
        .add(cutCamera("Cam2", {0, 180}))
        .add(marker("BarrierMarker3", std::string(tags::truck_controler::kThirdBarrier), {40, 280}, {12, 4},
                    colour::kMarkerBarrier))
        .add(rod("Rod3", {"rod3"}, {34, 284}, 0))
        .add(cutCamera("Cam3", {40, 280}));
    root.add(std::move(barriers));

    Node checkpoints("Checkpoints");
    checkpoints.add(checkpoint("CP1", {0, 80}, {12, 4}, level("Checkpoints/CP2"), true))
        .add(checkpoint("CP2", {0, 150}, {12, 4}, level("Checkpoints/CP3"), false))
        .add(checkpoint("CP3", {40, 258}, {12, 4}, level("Checkpoints/ChainEnd"), false))
        .add(chainEnd({40, 258}));
    root.add(std::move(checkpoints));

    root.add(marker("Complete", std::string(tags::truck_controler::kCompletion), {40, 320}, {12, 8},
                    colour::kMarkerGoal));

    return {std::move(root),
            "Pick up the troops at the camp, pass the police barriers and reach the base. "
            "Markers: blue pick-up, yellow barrier, purple checkpoint (cash), green finish.",
            {},
            // With the colour-blind cues the markers change colour: their signs name them instead.
            "Pick up the troops at the camp, pass the police barriers and reach the base. "
            "Markers: \u25B2 pick-up, \u25A0 barrier, \u25C6 checkpoint (cash), \u2605 finish."};
}

}  // namespace convoy::scenegen
