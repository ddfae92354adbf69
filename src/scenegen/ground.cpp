#include "scenegen/ground.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "scenegen/props.hpp"
#include "scenegen/scene_node.hpp"

namespace convoy::scenegen {

namespace {

// Where the fence stands beyond the level's roads: past the trees planted beside them.
constexpr double kEdgeBeyondRoads = 52;
// ... and beyond anything else the level shows.
constexpr double kEdgeBeyondThings = 10;
constexpr double kFenceHeight = 1.4;
// Thicker than the fence's rails look: the solver's shapes keep a skin, and a
// thin wall is where a fast body is likeliest to find a gap.
constexpr double kFenceThickness = 0.4;
// Trunks are narrower than the tree; the crown is above any truck.
constexpr double kTrunkRadius = 0.35;

const Json* component(const Json& object, std::string_view type) {
    if (!object.contains("components")) return nullptr;
    for (const Json& c : object["components"])
        if (c["type"] == type) return &c;
    return nullptr;
}

Json boxCollider(double width, double length, double height, double cx = 0, double cz = 0) {
    Component c("BoxCollider");
    c.set("size", Vec3{width, 2, length});
    if (cx != 0 || cz != 0) c.set("center", Vec3{cx, 0, cz});
    c.set("height", height).set("stationary", true);
    return c.toJson();
}

Json circleCollider(double radius, double height) {
    Component c("CircleCollider");
    c.set("radius", radius).set("height", height).set("stationary", true);
    return c.toJson();
}

const SurfaceKind& kindNamed(std::string_view name) {
    for (const SurfaceKind& k : surfaceKinds())
        if (k.name == name) return k;
    throw std::logic_error(fmt::format("no surface kind '{}'", name));
}

Json surfacePatch(std::string_view surface, double width, double length, int priority) {
    const SurfaceKind& k = kindNamed(surface);
    Component c("SurfacePatch");
    c.set("surface", std::string(surface)).set("size", Vec3{width, 1, length}).set("priority", priority);
    if (k.topSpeedScale != 1) c.set("topSpeedScale", k.topSpeedScale);
    if (k.extraRollingDrag != 0) c.set("extraRollingDrag", k.extraRollingDrag);
    if (k.gripScale != 1) c.set("gripScale", k.gripScale);
    if (k.rattles) c.set("rattles", true);
    return c.toJson();
}

Json objectAt(std::string name, double x, double z) {
    Json o = Json::object();
    o["name"] = std::move(name);
    o["transform"] = Json::object();
    o["transform"]["position"] = Json::array({num(x), 0, num(z)});
    o["components"] = Json::array();
    return o;
}

// Priorities where patches overlap: a road wins over the kerb of the road it
// joins, a kerb over the sand or dirt beside it, anything over the grass.
constexpr int kGrassPriority = 0;
constexpr int kAreaPriority = 1;
constexpr int kKerbPriority = 2;
constexpr int kRoadPriority = 3;
constexpr double kKerbWidth = 1.0;

// Things the truck drives on, and the kerbs along the long sides of a road.
void laySurface(Json& object) {
    const Json* model = component(object, "Model");
    if (model == nullptr) return;
    const std::string kind = (*model)["fields"]["kind"].get<std::string>();
    const std::string name = object["name"].get<std::string>();
    const Json& size = (*model)["fields"]["size"];
    const double w = size[0].get<double>(), l = size[2].get<double>();
    std::optional<std::string_view> surface;
    bool kerbs = false;
    if (kind == "road") surface = "road", kerbs = true;
    if (kind == "quay") surface = "concrete", kerbs = name == "Quay";
    if (name == "LandingZone") surface = "sand";
    if (name == "Pad") surface = "concrete";
    if (!surface) return;
    object["components"].push_back(
        surfacePatch(*surface, w, l, *surface == "sand" ? kAreaPriority : kRoadPriority));
    if (!kerbs) return;
    for (const double side : {-1.0, 1.0}) {
        Json kerb = surfacePatch("kerb", kKerbWidth, l, kKerbPriority);
        kerb["fields"]["center"] = Json::array({num(side * (w + kKerbWidth) * 0.5), 0, 0});
        object["components"].push_back(std::move(kerb));
    }
}

// The level's own space: the generator's levels sit at the origin, so a pose is
// its parents' poses composed, headings in degrees about +y.
struct Pose {
    double x = 0, z = 0, yaw = 0;
    Pose child(const Json& object) const {
        Pose p = *this;
        if (!object.contains("transform")) return p;
        const Json& t = object["transform"];
        if (t.contains("position")) {
            const double r = yaw * std::numbers::pi / 180.0;
            const double lx = t["position"][0].get<double>(), lz = t["position"][2].get<double>();
            p.x = x + lx * std::cos(r) + lz * std::sin(r);
            p.z = z - lx * std::sin(r) + lz * std::cos(r);
        }
        if (t.contains("rotation")) p.yaw += t["rotation"][1].get<double>();
        return p;
    }
};

struct Box {
    double minX = 1e9, maxX = -1e9, minZ = 1e9, maxZ = -1e9;
    void add(double x, double z) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minZ = std::min(minZ, z), maxZ = std::max(maxZ, z);
    }
    void add(const Box& b, double margin) {
        if (b.empty()) return;
        add(b.minX - margin, b.minZ - margin);
        add(b.maxX + margin, b.maxZ + margin);
    }
    bool empty() const { return minX > maxX; }
};

// The ground a level's roads and things cover, in the level's space.
void measure(const Json& object, const Pose& parent, Box& roads, Box& things, bool moving) {
    const Pose pose = parent.child(object);
    moving =
        moving || component(object, "PhysicsBody") != nullptr || component(object, "MovingPath") != nullptr;
    if (const Json* model = component(object, "Model"); model != nullptr && !moving) {
        const std::string kind = (*model)["fields"]["kind"].get<std::string>();
        const Json& size = (*model)["fields"]["size"];
        const double w = size[0].get<double>(), l = size[2].get<double>();
        const double r = pose.yaw * std::numbers::pi / 180.0;
        if (kind == "road" || kind == "quay") {
            const double dx = std::sin(r) * l * 0.5, dz = std::cos(r) * l * 0.5;
            roads.add(pose.x - dx, pose.z - dz);
            roads.add(pose.x + dx, pose.z + dz);
        } else if (kind != "tree") {
            const double reach = std::hypot(w, l) * 0.5;
            things.add(pose.x - reach, pose.z - reach);
            things.add(pose.x + reach, pose.z + reach);
        }
    }
    if (object.contains("children"))
        for (const Json& child : object["children"]) measure(child, pose, roads, things, moving);
}

Json fenceSide(std::string name, double x, double z, double width, double length) {
    Json o = objectAt(std::move(name), x, z);
    Json model = Json::object();
    model["type"] = "Model";
    model["fields"] = Json::object();
    model["fields"]["kind"] = "fence";
    model["fields"]["size"] = Json::array({num(width), num(kFenceHeight), num(length)});
    // The camp fence's weathered wood, in linear light.
    model["fields"]["colour"] = Json::array({num(0.171), num(0.107), num(0.051), 1});
    o["components"].push_back(std::move(model));
    return o;
}

// The fence around a level's ground, a treeline beyond it, and the area inside.
Json edge(const Box& area, unsigned seed) {
    const double cx = (area.minX + area.maxX) / 2, cz = (area.minZ + area.maxZ) / 2;
    const double w = area.maxX - area.minX, l = area.maxZ - area.minZ;
    Json e = objectAt("Edge", cx, cz);
    Component play("PlayArea");
    play.set("size", Vec3{w, 1, l});
    e["components"].push_back(play.toJson());
    e["children"] = Json::array();
    struct Side {
        const char* name;
        double x, z, width, length;
    };
    const Side sides[] = {{"FenceWest", -w / 2, 0, kFenceThickness, l + kFenceThickness},
                          {"FenceEast", w / 2, 0, kFenceThickness, l + kFenceThickness},
                          {"FenceSouth", 0, -l / 2, w + kFenceThickness, kFenceThickness},
                          {"FenceNorth", 0, l / 2, w + kFenceThickness, kFenceThickness}};
    for (const Side& s : sides) {
        Json fence = fenceSide(s.name, s.x, s.z, s.width, s.length);
        fence["components"].push_back(boxCollider(s.width, s.length, kFenceHeight));
        e["children"].push_back(std::move(fence));
    }
    // A belt of trees outside the fence: past it the land goes on under the
    // haze, and no view along the ground finds where it ends.
    constexpr double kOut = 16;  // the rows stand 5 m and 12 m outside the fence
    Json line = objectAt("Treeline", 0, 0);
    Json model = Json::object();
    model["type"] = "Model";
    model["fields"] = Json::object();
    model["fields"]["kind"] = "treeline";
    model["fields"]["size"] = Json::array({num(w + 2 * kOut), 11, num(l + 2 * kOut)});
    model["fields"]["colour"] = Json::array({num(0.073), num(0.171), num(0.033), 1});
    model["fields"]["variant"] = static_cast<int>(seed);
    line["components"].push_back(std::move(model));
    e["children"].push_back(std::move(line));
    return e;
}

// The camp's trodden ground: the tents' footprint and the yard around them.
std::optional<Json> campGround(const Json& level) {
    Box camp;
    for (const Json& part : level.value("children", Json::array())) {
        if (part["name"] != "Scenery") continue;
        for (const Json& child : part.value("children", Json::array())) {
            if (!child["name"].get<std::string>().starts_with("Tent")) continue;
            const Json& p = child["transform"]["position"];
            const Json& size = (*component(child, "Model"))["fields"]["size"];
            const double hw = size[0].get<double>() * 0.5, hl = size[2].get<double>() * 0.5;
            camp.add(p[0].get<double>() - hw, p[2].get<double>() - hl);
            camp.add(p[0].get<double>() + hw, p[2].get<double>() + hl);
        }
    }
    if (camp.empty()) return std::nullopt;
    constexpr double kYard = 4;
    Json o = objectAt("CampGround", (camp.minX + camp.maxX) / 2, (camp.minZ + camp.maxZ) / 2);
    o["components"].push_back(surfacePatch("dirt", camp.maxX - camp.minX + 2 * kYard,
                                           camp.maxZ - camp.minZ + 2 * kYard, kAreaPriority));
    return o;
}

// Colliders for everything that stands in the way; `moving` below a body or a walker.
void addSolids(Json& object, bool moving) {
    const std::string name = object["name"].get<std::string>();
    moving =
        moving || component(object, "PhysicsBody") != nullptr || component(object, "MovingPath") != nullptr;
    // The treeline stands outside the fence: nothing reaches it.
    if (name == "Treeline") return;
    const bool hasCollider =
        component(object, "BoxCollider") != nullptr || component(object, "CircleCollider") != nullptr;
    if (const Json* model = component(object, "Model"); model != nullptr && !moving && !hasCollider) {
        const Json& f = (*model)["fields"];
        for (Json& c : solidColliders(f["kind"].get<std::string>(), name, f["size"], f.value("variant", 0)))
            object["components"].push_back(std::move(c));
    }
    if (object.contains("children"))
        for (Json& child : object["children"]) addSolids(child, moving);
}

struct Eye {
    double x, y, z;
};

void gatherEyes(const Json& object, const Pose& parent, std::vector<Eye>& eyes) {
    const Pose pose = parent.child(object);
    if (component(object, "Camera") != nullptr) {
        const Json& t = object.value("transform", Json::object());
        const double y = t.contains("position") ? t["position"][1].get<double>() : 0.0;
        eyes.push_back({pose.x, y, pose.z});
    }
    if (object.contains("children"))
        for (const Json& child : object["children"]) gatherEyes(child, pose, eyes);
}

// A cut-scene camera stands where it frames its subject best: a tree planted
// there goes, rather than the camera looking out from inside its trunk and crown.
void clearTreesFromEyes(Json& level) {
    std::vector<Eye> eyes;
    gatherEyes(level, Pose{}, eyes);
    const auto inTheWay = [&](const Json& tree) {
        const Json& t = tree["transform"];
        const double x = t["position"][0].get<double>(), z = t["position"][2].get<double>();
        const double scale = t.contains("scale") ? t["scale"][0].get<double>() : 1.0;
        const Json& size = (*component(tree, "Model"))["fields"]["size"];
        const double reach = size[0].get<double>() * 0.5 * scale + 1.0;
        const double top = size[1].get<double>() * scale + 1.0;
        for (const Eye& e : eyes)
            if (std::hypot(e.x - x, e.z - z) < reach && e.y < top) return true;
        return false;
    };
    for (Json& part : level["children"]) {
        if (!part.contains("children")) continue;
        for (Json& group : part["children"]) {
            if (group["name"] != "Trees" || !group.contains("children")) continue;
            Json kept = Json::array();
            for (Json& tree : group["children"])
                if (!inTheWay(tree)) kept.push_back(std::move(tree));
            group["children"] = std::move(kept);
        }
    }
}

void walkSurfaces(Json& object) {
    laySurface(object);
    if (object.contains("children"))
        for (Json& child : object["children"]) walkSurfaces(child);
}

// Every truck reads the ground under its wheels before its controller drives it.
void addFollowers(Json& object) {
    if (object.contains("components")) {
        Json& list = object["components"];
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i]["type"] != "VehicleController") continue;
            Json follower = Json::object();
            follower["type"] = "GroundFollower";
            follower["fields"] = Json::object();
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(i), std::move(follower));
            Json effects = Json::object();
            effects["type"] = "TruckEffects";
            effects["fields"] = Json::object();
            list.push_back(std::move(effects));
            break;
        }
    }
    if (object.contains("children"))
        for (Json& child : object["children"]) addFollowers(child);
}

}  // namespace

const std::vector<SurfaceKind>& surfaceKinds() {
    // Off the road a truck reaches about half its top speed, slows faster when
    // the gas is released, and slides more; kerbs drive as the road but drum.
    static const std::vector<SurfaceKind> kinds = {
        {"road", 1.0, 0.0, 1.0, false},   {"kerb", 0.95, 0.3, 0.9, true},  {"concrete", 1.0, 0.0, 1.0, false},
        {"grass", 0.5, 2.0, 0.55, false}, {"dirt", 0.55, 1.6, 0.6, false}, {"sand", 0.45, 2.6, 0.5, false},
    };
    return kinds;
}

std::vector<Json> solidColliders(std::string_view kind, std::string_view name, const Json& size,
                                 int variant) {
    const double w = size[0].get<double>(), h = size[1].get<double>(), l = size[2].get<double>();
    std::vector<Json> out;
    if (kind == "building" || kind == "tent" || kind == "wall" || kind == "crate" || kind == "crane" ||
        kind == "pier" || kind == "fence" || kind == "cargoTruck" || kind == "troopTruck") {
        out.push_back(boxCollider(w, l, h));
    } else if (kind == "pad" && variant == 1) {  // the station's raised platform
        out.push_back(boxCollider(w, l, std::min(0.8, h)));
    } else if (kind == "gatePost") {
        out.push_back(boxCollider(w * 0.9, l * 0.9, h));
    } else if (kind == "policePost") {
        // The patrol car parked across its bay; the cones are left to be driven over.
        out.push_back(
            boxCollider(std::min(4.6, w * 0.92), std::min(1.9, l * 0.5), std::min(1.5, h), 0, -l * 0.18));
    } else if (kind == "prison") {
        // The cell block, and the watchtowers at its back corners.
        out.push_back(boxCollider(w * 0.8, l * 0.7, h * 0.55));
        const int towers = variant == 1 ? 1 : 2;
        for (int t = 0; t < towers; ++t)
            out.push_back(boxCollider(1.2, 1.2, h, t == 0 ? -w * 0.5 + 1.2 : w * 0.5 - 1.2, l * 0.5 - 1.2));
    } else if (kind == "gantry") {
        for (const double sx : {-1.0, 1.0})
            for (const double sz : {-1.0, 1.0})
                out.push_back(boxCollider(0.35, 0.35, h, sx * (w * 0.5 - 0.3), sz * (l * 0.5 - 0.3)));
        out.push_back(boxCollider(w * 0.4, 1.6, 2.0));
    } else if (kind == "fuelTank") {
        out.push_back(circleCollider(std::min(w, l) * 0.5 - 0.1, h));
    } else if (kind == "radarDish") {
        out.push_back(circleCollider(std::max(w, l) * 0.4, h));
    } else if (kind == "flag") {
        out.push_back(circleCollider(0.2, h));
    } else if (kind == "tree") {
        out.push_back(circleCollider(kTrunkRadius, h));
    } else if (kind == "part" && name == "Post") {  // a barrier's post; its boom is the missions' to open
        out.push_back(circleCollider(0.6, 1.35));
    }
    return out;
}

void buildGround(Json& scene) {
    unsigned seed = 1;
    for (Json& root : scene["objects"]) {
        const std::string name = root["name"].get<std::string>();
        if (name == "Environment") {
            if (root.contains("children")) {
                for (Json& child : root["children"]) {
                    if (child["name"] != "Ground") continue;
                    const Json& size = (*component(child, "Model"))["fields"]["size"];
                    child["components"].push_back(
                        surfacePatch("grass", size[0].get<double>(), size[2].get<double>(), kGrassPriority));
                }
            }
            continue;
        }
        if (!name.starts_with("Level")) continue;
        Box roads, things;
        measure(root, Pose{}, roads, things, false);
        if (roads.empty()) continue;
        Box area;
        area.add(roads, kEdgeBeyondRoads);
        area.add(things, kEdgeBeyondThings);
        if (!root.contains("children")) root["children"] = Json::array();
        walkSurfaces(root);
        clearTreesFromEyes(root);
        if (auto camp = campGround(root)) root["children"].push_back(std::move(*camp));
        root["children"].push_back(edge(area, seed++));
        addSolids(root, false);
    }
    for (Json& root : scene["objects"]) addFollowers(root);
}

}  // namespace convoy::scenegen
