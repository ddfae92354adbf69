#pragma once
// The game's three scenes as descriptions, and what the menu and the gameplay
// scene must agree on: the garage trucks (their names form the saved unlock
// keys, so they never change once stores exist) and the number of levels.

#include <string>
#include <string_view>
#include <vector>

#include "scenegen/scene_node.hpp"

namespace convoy::scenegen {

/// How a truck drives: the VehicleController fields the generator writes on it, and what the garage
/// shows as its figures. One row per truck, so the feel of a truck and what the garage says of it
/// cannot drift apart. docs/HANDLING.md lists the rows and what each figure gives in play.
struct TruckHandling {
    double topSpeed;          ///< m/s forward on the road
    double reverseSpeed;      ///< m/s backward
    double enginePower;       ///< m/s^2 at full throttle from rest (fading toward top speed)
    double brakePower;        ///< m/s^2 at full brake
    double steerRate;         ///< degrees per second at full lock, at speed
    double grip;              ///< 0..1: share of the sideways speed taken away each step
    double drag;              ///< 1/s
    double engineBraking;     ///< m/s^2 of slowing off the gas
    double steerRampSeconds;  ///< from centre to full lock
    double steerAtTopSpeed;   ///< share of the turn rate left at top speed
};

/// The supply truck's row: the middle of the range, and what a truck without a row of its own gets.
inline constexpr TruckHandling kDefaultHandling = {20, 5, 3.4, 7.5, 62, 0.85, 0.03, 1.3, 0.28, 0.6};
/// Light and quick to answer: more power, sharper steering, the shortest stop.
inline constexpr TruckHandling kNimbleHandling = {23, 6, 4.4, 8.5, 74, 0.9, 0.03, 1.5, 0.2, 0.65};
/// Loaded down: slow to wind up, slow to stop, slow to turn in.
inline constexpr TruckHandling kHeavyHandling = {17, 4, 2.5, 6.0, 50, 0.8, 0.03, 1.1, 0.38, 0.55};
/// A full tank: the heaviest of all.
inline constexpr TruckHandling kTankerHandling = {16, 4, 2.2, 5.5, 46, 0.78, 0.03, 1.0, 0.4, 0.5};

struct GarageTruck {
    const char* name;       ///< object name in both scenes; "<name>ISUNLOCKED_" is its unlock key
    const char* model;      ///< what the garage and the truck's shape call it
    int price;              ///< cash
    const char* priceText;  ///< what the garage shows for a locked truck
    Rgba colour;
    TruckHandling handling = kDefaultHandling;
};

/// In garage order, which is also the gameplay controller's truck order.
inline constexpr GarageTruck kGarageTrucks[] = {
    {"T1", "SUPPLY TRUCK", 0, "FREE", {0.86, 0.8, 0.52, 1}},
    {"T2", "TROOP CARRIER", 400, "400", {0.92, 0.6, 0.25, 1}, kNimbleHandling},
    {"T3", "HEAVY HAULER", 1200, "1200", {0.55, 0.75, 0.95, 1}, kHeavyHandling},
};

/// The levels' own trucks (the ones a level is driven with instead of the garage's choice), by object name.
struct LevelTruck {
    const char* name;
    TruckHandling handling;
};
inline constexpr LevelTruck kLevelTrucks[] = {
    {"PrisonTruck", kDefaultHandling},
    {"Tanker", kTankerHandling},
    {"CargoTruck", {18, 5, 2.8, 6.5, 56, 0.82, 0.03, 1.2, 0.32, 0.58}},
    {"PatrolTruck", kNimbleHandling},
    {"SupportTruck", {22, 6, 4.0, 8.0, 70, 0.88, 0.03, 1.4, 0.22, 0.62}},
    {"HarbourTruck", {19, 5, 3.0, 7.0, 58, 0.84, 0.03, 1.2, 0.3, 0.58}},
};

/// The row of the truck object called `name` (a garage or a level truck); an unknown name is an error.
const TruckHandling& truckHandling(std::string_view name);

inline constexpr int kLevelCount = 8;

/// The mission names of the level list, by level index.
inline constexpr const char* kLevelNames[kLevelCount] = {
    "TROOP PICK-UP", "ESCORT", "PRISON TRANSFER", "TANKER SUPPLY",
    "CARGO RUN",     "PATROL", "AIR SUPPORT",     "HARBOUR CROSSING",
};

/// What the autopilot takes to win each level, from the level's first frame, openings played
/// (measured: the log's "Level N won in" line of a `drive` scenario with every level open, the
/// garage's first truck where a level drives the player's own); the stars are set from it.
inline constexpr double kAutopilotSeconds[kLevelCount] = {95.7, 95.7, 80.8, 55.9, 54.1, 54.6, 61.0, 55.3};

Json startupScene();
Json menuScene();
Json gameplayScene();

struct SceneOutput {
    std::string file;  ///< file name inside the scenes folder
    Json document;
};

/// Every shipped scene, in build-index order.
std::vector<SceneOutput> shippedScenes();

}  // namespace convoy::scenegen
