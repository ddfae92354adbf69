#pragma once
// The game's three scenes as descriptions, and what the menu and the gameplay
// scene must agree on: the garage trucks (their names form the saved unlock
// keys, so they never change once stores exist) and the number of levels.

#include <string>
#include <vector>

#include "scenegen/scene_node.hpp"

namespace convoy::scenegen {

/// How a truck drives: the VehicleController fields the generator writes on it, and what the garage
/// shows as its figures. One row per truck, so the feel of a truck and what the garage says of it
/// cannot drift apart.
struct TruckHandling {
    double topSpeed;      ///< m/s forward on the road
    double reverseSpeed;  ///< m/s backward
    double enginePower;   ///< m/s^2 at full throttle
    double brakePower;    ///< m/s^2 at full brake
    double steerRate;     ///< degrees per second at full steer, at speed
    double grip;          ///< 0..1: share of the sideways speed taken away each step
    double drag;          ///< 1/s
};

inline constexpr TruckHandling kDefaultHandling = {22, 6, 7, 14, 70, 0.85, 0.15};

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
    {"T2", "TROOP CARRIER", 400, "400", {0.92, 0.6, 0.25, 1}},
    {"T3", "HEAVY HAULER", 1200, "1200", {0.55, 0.75, 0.95, 1}},
};

inline constexpr int kLevelCount = 8;

/// The mission names of the level list, by level index.
inline constexpr const char* kLevelNames[kLevelCount] = {
    "TROOP PICK-UP", "ESCORT", "PRISON TRANSFER", "TANKER SUPPLY",
    "CARGO RUN",     "PATROL", "AIR SUPPORT",     "HARBOUR CROSSING",
};

/// What the autopilot takes to win each level, from the level's first frame, openings played
/// (measured: the log's "Level N won in" line of a `drive` scenario); the stars are set from it.
inline constexpr double kAutopilotSeconds[kLevelCount] = {91.4, 91.4, 77.3, 49.0, 50.0, 53.4, 59.3, 53.1};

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
