#pragma once
// What the game's scripts expect of the scenes they run in, as scene checks
// that convoy-check runs over every file. The scripts trust their wiring and
// fail only when play reaches a missing piece; these checks find such faults
// in the files instead:
//
//  - wired fields: every reference a script dereferences is wired;
//  - rod flags: a rod (or pipe, or helicopter) has an animation controller
//    defining the flag its script sets on it;
//  - level markers: in each level of the gameplay scene, every marker carries
//    a tag that a script of that level routes and whose collider meets it, each
//    mission's completion marker is there, checkpoints, failure zones and gates
//    are met by the right sensor, and a checkpoint chain starts with one active;
//  - level lists and garage: the gameplay controller's per-level lists have an
//    entry for every level button of the menu, level buttons start the level
//    their name says, and the garage trucks of the menu and the gameplay scene
//    agree in names and order;
//  - driving camera: a camera that a level's placement aims comes after that
//    level, since its first frame needs the target.
//
// The level-list and garage checks compare two scenes: each records what it
// finds in the run's shared notes and reports a disagreement at the scene
// checked second (the build list checks the menu before the gameplay scene).

namespace convoy::engine {
class SceneChecks;
}

namespace convoy::checks {

/// Registers the game's scene checks; the checks registered by one call share their notes.
void registerGameSceneChecks(engine::SceneChecks& checks);

}  // namespace convoy::checks
