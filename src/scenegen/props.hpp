#pragma once
// The pieces every Convoy scene is made of, so a level description reads as
// what is where: a road, a marker with its tag, a barrier rod with its flags,
// a camera, a route, a walking loop; and the screen's panels, labels and
// buttons. Sizes are in world units (metres) on the ground plane, or in design
// pixels of the 1280x720 screen for the UI.

#include <string>
#include <string_view>
#include <vector>

#include "scenegen/scene_node.hpp"

namespace convoy::scenegen {

// --- Collision layers of the gameplay scene -----------------------------------------
// Which layers meet is the scene's `physics.ignore` list (gameplayIgnoredLayers).
inline constexpr int kLayerDefault = 0;
inline constexpr int kLayerTrucks = 1;
inline constexpr int kLayerTruckMarkers = 2;  ///< markers the player's truck meets
inline constexpr int kLayerRigs = 3;          ///< mission rigs that follow a truck
inline constexpr int kLayerRigMarkers = 4;    ///< markers only a rig meets
inline constexpr int kLayerWaterSensor = 5;   ///< the harbour truck's sensor for the water
inline constexpr int kLayerWater = 6;         ///< failure zones in the water
inline constexpr int kLayerGateSensor = 7;    ///< the harbour truck's sensor for the gate
inline constexpr int kLayerGates = 8;         ///< gate volumes that close their rod behind the truck

/// Every pair of layers 0..8 that must not meet: all but the few that should.
std::vector<std::pair<int, int>> gameplayIgnoredLayers();

// --- Draw layers of shapes ------------------------------------------------------------
inline constexpr int kDrawGround = 0;
inline constexpr int kDrawRoads = 1;
inline constexpr int kDrawProps = 2;
inline constexpr int kDrawVehicles = 3;
inline constexpr int kDrawMarkers = 4;

namespace colour {
inline constexpr Rgba kGrass{0.32, 0.45, 0.25, 1};
inline constexpr Rgba kSand{0.76, 0.68, 0.48, 1};
inline constexpr Rgba kAsphalt{0.25, 0.25, 0.27, 1};
inline constexpr Rgba kConcrete{0.62, 0.62, 0.6, 1};
inline constexpr Rgba kWater{0.16, 0.36, 0.62, 1};
inline constexpr Rgba kBuilding{0.55, 0.45, 0.38, 1};
inline constexpr Rgba kArmyGreen{0.33, 0.4, 0.22, 1};
inline constexpr Rgba kSoldier{0.42, 0.5, 0.28, 1};
inline constexpr Rgba kCivilian{0.7, 0.55, 0.4, 1};
inline constexpr Rgba kPolice{0.15, 0.25, 0.6, 1};
inline constexpr Rgba kRodRed{0.85, 0.15, 0.12, 1};
inline constexpr Rgba kMarkerBarrier{0.95, 0.75, 0.1, 0.35};
inline constexpr Rgba kMarkerGoal{0.2, 0.9, 0.3, 0.35};
inline constexpr Rgba kMarkerPickup{0.3, 0.6, 1.0, 0.35};
inline constexpr Rgba kMarkerCheckpoint{0.75, 0.35, 1.0, 0.5};  // not the barriers' yellow
inline constexpr Rgba kPanel{0.08, 0.1, 0.08, 0.85};
inline constexpr Rgba kPanelOpaque{0.08, 0.1, 0.08, 1};
inline constexpr Rgba kButton{0.25, 0.35, 0.2, 0.95};
inline constexpr Rgba kClear{0, 0, 0, 0};
inline constexpr Rgba kWhite{1, 1, 1, 1};
}  // namespace colour

// --- World ----------------------------------------------------------------------------
Component shape(std::string_view kind, Vec3 size, Rgba colour, std::string_view label, int drawLayer);
/// A flat box seen from above: `size` is its x and z extent.
Node box(std::string name, Vec2 at, Vec2 size, Rgba colour, std::string_view label, int drawLayer);
Node disc(std::string name, Vec2 at, double diameter, Rgba colour, std::string_view label, int drawLayer);
/// A straight road from `from` to `to`, `width` wide, drawn on the road layer.
Node road(std::string name, Vec2 from, Vec2 to, double width = 12);

/// A trigger marker the route meets: a translucent box with the tag its script routes.
Node marker(std::string name, std::string tag, Vec2 at, Vec2 size, Rgba colour,
            int layer = kLayerTruckMarkers);
/// A barrier rod across a road: its Animator defines `flags`; the boom swings open about
/// the pivot at `pivot`, reaching `length` along `heading`. No solid collider: the
/// missions hold the truck until the rod is open.
Node rod(std::string name, const std::vector<std::string>& flags, Vec2 pivot, double heading,
         double length = 11);
/// A camera looking down at `at` from `height`, showing `viewHeight` units top to bottom.
Node camera(std::string name, int priority, Vec2 at, double viewHeight, double height = 40);
/// The route the autopilot drives: waypoints WP00, WP01, ... in driving order.
Node route(std::string name, const std::vector<Vec2>& points);
/// A loop of waypoints for walkers (a walkingpath with its waypoints as children).
Node walkingLoop(std::string name, const std::vector<Vec2>& points);
/// A figure walking the loop at `loopPath`, starting toward waypoint `startIndex`.
Node walker(std::string name, std::string_view loopPath, Vec2 at, double speed, int startIndex, Rgba colour,
            std::string_view label = "");
/// A figure standing still.
Node figure(std::string name, Vec2 at, Rgba colour, std::string_view label = "");
/// A rotor or radar dish turning `degreesPerSecond` about its own up axis.
Node spinner(std::string name, Vec2 at, double degreesPerSecond, Vec2 size, Rgba colour);

// --- Screen ---------------------------------------------------------------------------
struct Rect {
    double anchorX = 0.5, anchorY = 0.5;  ///< fraction of the parent: 0,0 top left
    double x = 0, y = 0;                  ///< offset in design pixels
    double w = 100, h = 40;
};
inline constexpr Rect kFullScreen{0.5, 0.5, 0, 0, 1280, 720};

Component uiRect(const Rect& r, Rgba colour);
Component textLabel(std::string_view text, int fontSize = 28, Rgba colour = colour::kWhite);
/// The screen root every panel hangs under.
Node canvas(std::string name = "Canvas");
Node panel(std::string name, const Rect& r, Rgba colour = colour::kPanel);
Node label(std::string name, std::string_view text, const Rect& r, int fontSize = 28);
/// A button that runs `commands` in order when pressed.
Node button(std::string name, std::string_view text, const Rect& r, std::vector<Json> commands);
/// A label that shows the saved cash, kept up to date by its CashDisplay; `path` is its own.
Node cashLabel(std::string name, std::string_view path, const Rect& r, int fontSize = 28);

}  // namespace convoy::scenegen
