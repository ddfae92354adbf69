// Level 2, prison transfer: the level's own prison truck carries the mission
// script. An opening camera looks over the prison for 18.2 s; at the prison
// gate ("Prisonrcube") the prisoner is brought out and put in the truck; two
// police barriers ("polr1", "polr2", both rods on "rod3") and the jail
// ("complete") follow.
//
//   z=0 start -> prison z=60 -> polr1 z=120 -> bend east at z=170 -> polr2 x=70
//   -> jail x=140

#include "game/missions/marker_tags.hpp"
#include "scenegen/gameplay_parts.hpp"

namespace convoy::scenegen {

namespace tags = game::marker_tags;

// Builds the level as one node tree. The mission script finds its objects by path, and those paths
// are written out before the nodes exist, so a node renamed or moved to another group below needs
// the same change in the references here. Each group is filled first and then moved into the root;
// anything added to it after the move would not reach the level.
LevelDescription prisonTransferLevel(const LevelPaths& level) {
    const std::string truck = level("PrisonTruck");
    Component mission("leveltwopresionor");
    wireDrivingControls(mission, kPrisonControlFields);
    mission.ref("cutscneCamera", level("Prison/OpeningCam"))
        .ref("arow", level("Prison/Arrow"))
        .ref("prisnorcam", level("Prison/PrisonerCam"))
        .ref("prisonr", level("Prison/Prisoner"))
        .ref("fadin", paths::kFade)
        .ref("truck", truck)
        .ref("priserforcompte", level("Jail/DeliveredPrisoner"))
        .ref("trucks", truck)
        .ref("cams1", level("Barriers/Cam1"))
        .ref("polrod1", level("Barriers/Rod1"))
        .ref("cams2", level("Barriers/Cam2"))
        .ref("polrod2", level("Barriers/Rod2"));
    Node prisonTruck = truckBody("PrisonTruck", "PRISON TRUCK", {0.9, 0.9, 0.92, 1});
    prisonTruck.add(std::move(mission));

    // The level's own truck goes in as the second argument, where the levels driven with the
    // garage truck pass an empty string.
    Node root = levelRoot(level, truck);
    // Heading 0 faces along +z. The route cuts the corner at (0, 170) through (6, 167) and (16,
    // 170), and ends at x=142, inside the delivery marker, which spans 136 to 144.
    root.add(startPoint({0, 0}, 0))
        .add(
            route("Route", {{0, 8}, {0, 60}, {0, 120}, {0, 160}, {6, 167}, {16, 170}, {70, 170}, {142, 170}}))
        .add(fallbackCamera({70, 90}, 260))
        .add(std::move(prisonTruck));

    Node scenery("Scenery");
    scenery.add(road("Road1", {0, -10}, {0, 170}))
        .add(road("Road2", {0, 170}, {160, 170}))
        .add(box("Wall", {24, 60}, {2, 50}, colour::kConcrete, "", kDrawProps))
        .add(box("Police1", {-12, 122}, {5, 4}, colour::kPolice, "POLICE", kDrawProps))
        .add(box("Police2", {72, 182}, {5, 4}, colour::kPolice, "POLICE", kDrawProps));
    root.add(std::move(scenery));

    Node prison("Prison");
    // The prisoner and the arrow start switched off; the mission script holds references to both.
    // The guards start at opposite ends of a two-point loop, each given the index of the far
    // point.
    prison.add(box("Building", {36, 60}, {20, 30}, colour::kConcrete, "PRISON", kDrawProps))
        .add(marker("Gate", std::string(tags::prison_transfer::kPrisonGate), {0, 60}, {12, 6},
                    colour::kMarkerPickup))
        .add(cutCamera("OpeningCam", {16, 60}, 90))
        .add(cutCamera("PrisonerCam", {6, 58}, 26))
        .add(figure("Prisoner", {9, 60}, {0.9, 0.5, 0.1, 1}, "PRISONER").inactive())
        .add(box("Arrow", {0, 80}, {3, 6}, {1, 0.9, 0.2, 1}, "GO", kDrawMarkers).inactive())
        .add(walkingLoop("GuardLoop", {{28, 40}, {28, 80}}))
        .add(walker("Guard1", level("Prison/GuardLoop"), {28, 40}, 1.4, 1, colour::kPolice))
        .add(walker("Guard2", level("Prison/GuardLoop"), {28, 80}, 1.4, 0, colour::kPolice));
    root.add(std::move(prison));

    Node barriers("Barriers");
    // Each rod stands 4 past its marker's centre in the driving direction and 6 to the left:
    // marker (0, 120) gives (-6, 124), and after the bend (70, 170) gives (74, 176) with the rod
    // turned by 90. Marker sizes swap with the heading as well, so the long side of 12 lies across
    // the road.
    barriers
        .add(marker("BarrierMarker1", std::string(tags::prison_transfer::kFirstBarrier), {0, 120}, {12, 4},
                    colour::kMarkerBarrier))
        .add(rod("Rod1", {"rod3"}, {-6, 124}, 0))
        .add(cutCamera("Cam1", {0, 120}))
        .add(marker("BarrierMarker2", std::string(tags::prison_transfer::kSecondBarrier), {70, 170}, {4, 12},
                    colour::kMarkerBarrier))
        .add(rod("Rod2", {"rod3"}, {74, 176}, 90))
        .add(cutCamera("Cam2", {72, 170}));
    root.add(std::move(barriers));

    Node jail("Jail");
    // The delivered prisoner is a figure of its own, separate from the one at the gate, and also
    // starts switched off.
    jail.add(box("Building", {166, 170}, {16, 24}, colour::kConcrete, "JAIL", kDrawProps))
        .add(marker("Delivery", std::string(tags::prison_transfer::kCompletion), {140, 170}, {8, 12},
                    colour::kMarkerGoal))
        .add(figure("DeliveredPrisoner", {150, 176}, {0.9, 0.5, 0.1, 1}, "PRISONER").inactive());
    root.add(std::move(jail));

    // The instruction card breaks this text at 56 characters: the first line ends after "him to"
    // at 53, since "the" would make it 57. The empty list adds no extras to the panel.
    return {std::move(root), "Pick up the prisoner at the prison and deliver him to the jail.", {}};
}

}  // namespace convoy::scenegen
