/*
 * Builds the nodes and components that scene descriptions are put together from, and the list of
 * collision layer pairs to part. Each builder returns a new Node or Component by value and keeps
 * no state, so the caller decides where it hangs. World pieces with a visible form get it from
 * shape(), which also derives the colour cue; screen pieces get their rectangle from uiRect().
 * Names and x/z sizes matter beyond the flat map, because models.cpp later picks each object's 3D
 * model by its name and takes the footprint from its Shape.
 */
#include "scenegen/props.hpp"

#include <cmath>
#include <numbers>

#include <fmt/format.h>

namespace convoy::scenegen {

std::vector<std::pair<int, int>> gameplayIgnoredLayers() {
    // The pairs that meet; every other pair of layers in use is parted, so a rig
    // never touches the truck it follows (whose "Player" tag its routing tests),
    // a rig's markers never stop the truck, and only the sensors see water and gates.
    const std::vector<std::pair<int, int>> meet = {
        {kLayerDefault, kLayerDefault},     {kLayerDefault, kLayerTrucks},  {kLayerTrucks, kLayerTrucks},
        {kLayerTrucks, kLayerTruckMarkers}, {kLayerRigs, kLayerRigMarkers}, {kLayerWaterSensor, kLayerWater},
        {kLayerGateSensor, kLayerGates},
    };
    std::vector<std::pair<int, int>> ignored;
    // Starting b at a visits each unordered pair once, a layer with itself included, so the
    // entries of `meet` must have the smaller layer first or they would never match. Nine layers
    // give 45 pairs; 7 meet and 38 are returned.
    for (int a = kLayerDefault; a <= kLayerGates; ++a) {
        for (int b = a; b <= kLayerGates; ++b) {
            bool meets = false;
            for (const auto& [x, y] : meet) meets = meets || (x == a && y == b);
            if (!meets) ignored.emplace_back(a, b);
        }
    }
    return ignored;
}

namespace {
// Exact comparison, alpha included: a cue is found only when the caller passes the colour constant
// unchanged. A marker colour with another alpha gets none.
bool same(const Rgba& a, const Rgba& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// The marker and rod colours each stand for a role; with colour-blind-safe cues
// on, the role's shape, icon and palette colour say it too.
const char* cueOf(const Rgba& colour) {
    if (same(colour, colour::kMarkerGoal)) return "goal";
    if (same(colour, colour::kMarkerPickup)) return "pickup";
    if (same(colour, colour::kMarkerBarrier)) return "barrier";
    if (same(colour, colour::kMarkerCheckpoint)) return "checkpoint";
    if (same(colour, colour::kRodRed)) return "rod";
    return "";
}
}  // namespace

Component shape(std::string_view kind, Vec3 size, Rgba colour, std::string_view label, int drawLayer) {
    Component c("Shape");
    c.set("kind", std::string(kind)).set("size", size).set("colour", colour);
    // Label and cue are left out when empty, not written as empty strings. The cue follows from
    // the colour alone, so any shape drawn in kRodRed is marked "rod", whatever it is.
    if (!label.empty()) c.set("label", std::string(label));
    c.set("layer", drawLayer);
    if (const std::string_view cue = cueOf(colour); !cue.empty()) c.set("cue", std::string(cue));
    return c;
}

Node box(std::string name, Vec2 at, Vec2 size, Rgba colour, std::string_view label, int drawLayer) {
    Node n(std::move(name));
    n.at(at).add(shape("box", {size.x, 1, size.z}, colour, label, drawLayer));
    return n;
}

Node disc(std::string name, Vec2 at, double diameter, Rgba colour, std::string_view label, int drawLayer) {
    Node n(std::move(name));
    n.at(at).add(shape("circle", {diameter, 1, diameter}, colour, label, drawLayer));
    return n;
}

Node road(std::string name, Vec2 from, Vec2 to, double width) {
    // From (0, 0) to (100, 0) at width 12, the piece is centred on (50, 0), is 112 long and has
    // heading 90, overshooting each end by 6. Heading 0 runs along +z, hence atan2(dx, dz) and not
    // the usual (dz, dx).
    const double dx = to.x - from.x;
    const double dz = to.z - from.z;
    // A little longer than the gap so that joined pieces leave no seam at a bend.
    const double length = std::hypot(dx, dz) + width;
    Node n(std::move(name));
    n.at(Vec2{(from.x + to.x) / 2, (from.z + to.z) / 2})
        .heading(std::atan2(dx, dz) * 180.0 / std::numbers::pi)
        .add(shape("box", {width, 1, length}, colour::kAsphalt, "", kDrawRoads));
    return n;
}

Node marker(std::string name, std::string tag, Vec2 at, Vec2 size, Rgba colour, int layer) {
    Node n(std::move(name));
    Component collider("BoxCollider");
    // This `layer` is the collision layer that decides what can meet the marker; the shape's is
    // only its drawing order. The trigger flag also steers the model choice, where a marker whose
    // name is not recognised stops the generator with an error.
    collider.set("isTrigger", true).set("layer", layer).set("size", Vec3{size.x, 2, size.z});
    n.tag(std::move(tag))
        .at(at)
        .add(std::move(collider))
        .add(shape("box", {size.x, 1, size.z}, colour, "", kDrawMarkers));
    return n;
}

Node rod(std::string name, const std::vector<std::string>& flags, Vec2 pivot, double heading, double length) {
    Component animator("Animator");
    Json parameters = Json::array();
    for (const auto& f : flags) parameters.push_back(f);
    // Swings the boom a right angle short of upright, toward the far side of the rod.
    animator.set("parameters", std::move(parameters)).set("turnBy", Vec3{0, -80, 0}).set("duration", 1.5);
    Node n(std::move(name));
    n.at(pivot).heading(heading).add(std::move(animator));
    Node boom("Boom");
    // Shifted by half its length so that one end lies on the pivot: at length 11 the centre is at
    // 5.5 and the boom spans 0 to 11. Turning the parent then swings it like a gate instead of
    // spinning it about its middle. The name "Boom" and its Shape are both needed by models.cpp to
    // size the barrier model.
    boom.at(Vec3{length / 2, 0, 0}).add(shape("box", {length, 1, 0.6}, colour::kRodRed, "", kDrawProps));
    n.add(std::move(boom));
    n.add(disc("Post", {}, 1.2, colour::kConcrete, "", kDrawProps));
    return n;
}

Node camera(std::string name, int priority, Vec2 at, double viewHeight, double height) {
    Component cam("Camera");
    // `viewHeight` is the extent shown, while `height` is only the node's position above the
    // ground.
    cam.set("priority", priority).set("viewHeight", viewHeight);
    Node n(std::move(name));
    n.at(at, height).add(std::move(cam));
    return n;
}

Node route(std::string name, const std::vector<Vec2>& points) {
    Node n(std::move(name));
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Padding to two digits keeps name order equal to driving order up to WP99.
        Node wp(fmt::format("WP{:02}", i));
        wp.at(points[i]);
        n.add(std::move(wp));
    }
    return n;
}

Node walkingLoop(std::string name, const std::vector<Vec2>& points) {
    // The waypoints are read from the children when the loop wakes; all of them are active.
    Node n(std::move(name));
    n.add(Component("walkingpath"));
    for (std::size_t i = 0; i < points.size(); ++i) {
        Node p(fmt::format("P{}", i));
        p.at(points[i]);
        n.add(std::move(p));
    }
    return n;
}

Node walker(std::string name, std::string_view loopPath, Vec2 at, double speed, int startIndex, Rgba colour,
            std::string_view label) {
    Component walk("MovingPath");
    // `startIndex` counts from 0, matching P0, P1, ... of walkingLoop(). Neither it nor `loopPath`
    // is checked here against the loop.
    walk.ref("PathFollow", loopPath).set("currentWayPointID", startIndex).set("speed", speed);
    Node n(std::move(name));
    n.at(at).add(std::move(walk)).add(shape("circle", {1.2, 1, 1.2}, colour, label, kDrawProps));
    return n;
}

Node figure(std::string name, Vec2 at, Rgba colour, std::string_view label) {
    return disc(std::move(name), at, 1.2, colour, label, kDrawProps);
}

Node spinner(std::string name, Vec2 at, double degreesPerSecond, Vec2 size, Rgba colour) {
    Component spin("rot");
    spin.set("RotateAmount", Vec3{0, degreesPerSecond, 0});
    Node n(std::move(name));
    n.at(at).add(std::move(spin)).add(shape("box", {size.x, 1, size.z}, colour, "", kDrawVehicles));
    return n;
}

Component uiRect(const Rect& r, Rgba colour) {
    Component c("UIRect");
    // Screen values have two axes, so the third component is zero throughout.
    c.set("anchor", Vec3{r.anchorX, r.anchorY, 0})
        .set("offset", Vec3{r.x, r.y, 0})
        .set("size", Vec3{r.w, r.h, 0})
        .set("colour", colour);
    return c;
}

Component textLabel(std::string_view text, int fontSize, Rgba colour) {
    Component c("TextLabel");
    c.set("text", std::string(text)).set("fontSize", fontSize).set("colour", colour);
    return c;
}

Node canvas(std::string name) {
    Node n(std::move(name));
    n.add(uiRect(kFullScreen, colour::kClear));
    return n;
}

Node panel(std::string name, const Rect& r, Rgba colour) {
    Node n(std::move(name));
    n.add(uiRect(r, colour));
    return n;
}

Node label(std::string name, std::string_view text, const Rect& r, int fontSize) {
    Node n(std::move(name));
    n.add(uiRect(r, colour::kClear)).add(textLabel(text, fontSize));
    return n;
}

Node cashLabel(std::string name, std::string_view path, const Rect& r, int fontSize) {
    Component display("CashDisplay");
    // `path` must lead to the very node built here, since the display and the text it updates sit
    // on the same object. Renaming or moving the label means changing the path too.
    display.ref("label", path);
    Node n = label(std::move(name), "", r, fontSize);
    n.add(std::move(display));
    return n;
}

Node button(std::string name, std::string_view text, const Rect& r, std::vector<Json> commands) {
    Component b("Button");
    // Starts as an array so that a button without commands still writes an empty list, and the
    // commands keep their order.
    Json list = Json::array();
    for (auto& c : commands) list.push_back(std::move(c));
    b.set("onClick", std::move(list));
    Node n(std::move(name));
    n.add(uiRect(r, colour::kButton)).add(std::move(b)).add(textLabel(text, 28));
    return n;
}

}  // namespace convoy::scenegen
