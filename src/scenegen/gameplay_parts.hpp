#pragma once
// What the gameplay scene's levels share: where the controller, the driving
// controls and the fade overlay live, and the pieces a level is built from (its
// root with the truck placement, a start, a truck, checkpoints, cameras).
//
// The scene's layout:
//   /GameManager                    the gameplay controller
//   /Environment                    ground shared by every level, on at creation
//   /T1 /T2 /T3                     the garage trucks, off until a level places one
//   /Click /Horn /FailedSound       sounds
//   /Canvas/Controls/{Gas,Brake,Left,Right}
//   /Canvas/Hud/{PauseButton,SkipButton,...}
//   /Canvas/Instructions/Instruction0..7   each with its dismissable Hint
//   /Canvas/Fade                    the fade overlay the missions flash
//   /Canvas/{PausePanel,WinPanel,FailPanel}
//   /Level0 .. /Level7              level roots, off until the controller opens one
//   /DriveCam                       the driving camera (priority 10), after the levels
// Every level root holds a Start, a Route (WP00, WP01, ... in driving order), a
// FallbackCam (priority 1, so there is always a view) and its mission content.
// Cut-scene, barrier and completion cameras have priority 20.

#include <string>
#include <string_view>
#include <vector>

#include "scenegen/props.hpp"

namespace convoy::scenegen {

namespace paths {
inline constexpr const char* kController = "/GameManager";
inline constexpr const char* kDriveCam = "/DriveCam";
inline constexpr const char* kGas = "/Canvas/Controls/Gas";
inline constexpr const char* kBrake = "/Canvas/Controls/Brake";
inline constexpr const char* kLeft = "/Canvas/Controls/Left";
inline constexpr const char* kRight = "/Canvas/Controls/Right";
inline constexpr const char* kFade = "/Canvas/Fade";
inline constexpr const char* kInstructions = "/Canvas/Instructions";
}  // namespace paths

/// The scripts' names for the five driving-controls fields.
struct DrivingControlFields {
    const char* camera = "drivecam";
    const char* gas = "gas";
    const char* brake = "brak";
    const char* left = "lft";
    const char* right = "rt";
};
/// The prison transfer script's own names for them.
inline constexpr DrivingControlFields kPrisonControlFields{"drivecm", "gass", "brkk", "lft", "rt"};

void wireDrivingControls(Component& script, const DrivingControlFields& names = {});

/// Where one level lives in the scene.
struct LevelPaths {
    int index;
    std::string root;  ///< "/Level3"
    std::string operator()(std::string_view child) const { return join(root, child); }
};
LevelPaths levelPaths(int index);

struct LevelDescription {
    Node root;
    std::string instruction;              ///< what the level's instruction panel tells the player
    std::vector<Node> instructionExtras;  ///< more for that panel (the harbour's countdown label)
    /// The instruction as the colour-blind cues show it, where it names markers by colour; "" when it does
    /// not.
    std::string cueInstruction = {};
};

/// A level root, off until the controller opens it, with its truck placement.
/// `ownTruck` is the level's own truck (a path) or "" for the truck chosen in the garage.
Node levelRoot(const LevelPaths& level, std::string_view ownTruck, std::string_view follower = "");
/// Where and facing which way the level's truck starts.
Node startPoint(Vec2 at, double heading);
/// The level's view whenever no other camera is on.
Node fallbackCamera(Vec2 at, double viewHeight);
/// A barrier, boarding or completion camera: off until its script shows it.
Node cutCamera(std::string name, Vec2 at, double viewHeight = 32);
/// A truck body as the player drives it: tagged "Player", off until the placement puts it down.
/// Player trucks are light and bright, so they stand out from the grass and the roads.
Node truckBody(std::string name, std::string_view model, Rgba colour);
/// A checkpoint paying cash once and bringing up `next`.
Node checkpoint(std::string name, Vec2 at, Vec2 size, std::string_view next, bool startsActive);
/// A place's own sound ("heli", "water") while the object at `source` is active; for the level's root.
Component ambientLoop(std::string_view loop, double level, std::string_view source);
/// What the last checkpoint of a chain brings up: nothing a player would notice.
Node chainEnd(Vec2 at);

LevelDescription troopPickupLevel(const LevelPaths& level);
LevelDescription escortLevel(const LevelPaths& level);
LevelDescription prisonTransferLevel(const LevelPaths& level);
LevelDescription tankerSupplyLevel(const LevelPaths& level);
LevelDescription cargoRunLevel(const LevelPaths& level);
LevelDescription patrolLevel(const LevelPaths& level);
LevelDescription airSupportLevel(const LevelPaths& level);
LevelDescription harbourLevel(const LevelPaths& level);

/// The first level's objects the garage trucks' mission script is wired to.
namespace troop_pickup {
inline constexpr const char* kCutScene = "/Level0/CutScene";
inline constexpr const char* kArrow = "/Level0/Boarding/Arrow";
inline constexpr const char* kBoardingCam = "/Level0/Boarding/BoardingCam";
inline constexpr const char* kWaiting = "/Level0/Boarding/Waiting";
inline constexpr const char* kWalking = "/Level0/Boarding/Walking";
inline constexpr const char* kRod1 = "/Level0/Barriers/Rod1";
inline constexpr const char* kCam1 = "/Level0/Barriers/Cam1";
inline constexpr const char* kRod2 = "/Level0/Barriers/Rod2";
inline constexpr const char* kCam2 = "/Level0/Barriers/Cam2";
inline constexpr const char* kRod3 = "/Level0/Barriers/Rod3";
inline constexpr const char* kCam3 = "/Level0/Barriers/Cam3";
}  // namespace troop_pickup

}  // namespace convoy::scenegen
