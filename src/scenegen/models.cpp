// Which model each visible object of the shipped scenes shows. The choice goes by
// the object's name (and its parent's, where one name means two things), its flat
// shape's size giving the footprint; heights are the models' own. Colours in the
// scene descriptions are screen colours: a model's colour is linear light.

#include "scenegen/models.hpp"

#include "scenegen/scene_node.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace convoy::scenegen {

namespace {

struct Choice {
    Choice(std::string k, double w, double h, double l, int v = 0, double e = 0)
        : kind(std::move(k)), width(w), height(h), length(l), variant(v), elevation(e) {}
    std::string kind;
    double width, height, length;
    int variant;
    double elevation;
};

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

double linear(double screen) {
    return screen <= 0.04045 ? screen / 12.92 : std::pow((screen + 0.055) / 1.055, 2.4);
}

/// The digits at the end of a name ("Villager2" -> 2), for variants.
int trailingNumber(std::string_view name) {
    std::size_t i = name.size();
    while (i > 0 && name[i - 1] >= '0' && name[i - 1] <= '9') --i;
    return i == name.size() ? 0 : std::stoi(std::string(name.substr(i)));
}

struct Shape {
    double x, z;
};

/// A garage or level truck's model by the object's name.
std::optional<Choice> truckChoice(std::string_view name, Shape s) {
    struct Truck {
        std::string_view name, kind;
        int variant;
    };
    // T1..T3 are the garage's SUPPLY TRUCK, TROOP CARRIER and HEAVY HAULER.
    static constexpr Truck kTrucks[] = {
        {"T1", "cargoTruck", 0},           {"T2", "troopTruck", 0},
        {"T3", "cargoTruck", 1},           {"PrisonTruck", "prisonVan", 0},
        {"Tanker", "tanker", 0},           {"CargoTruck", "cargoTruck", 0},
        {"PatrolTruck", "troopTruck", 1},  {"SupportTruck", "troopTruck", 0},
        {"HarbourTruck", "cargoTruck", 2}, {"ParkedTruck1", "cargoTruck", 0},
        {"ParkedTruck2", "troopTruck", 0},
    };
    for (const Truck& t : kTrucks)
        if (name == t.name) return Choice{std::string(t.kind), s.x, 3.1, s.z, t.variant};
    return std::nullopt;
}

/// The model of the object called `name` under `parent`, whose flat shape is `s`.
std::optional<Choice> choose(std::string_view parent, std::string_view name, Shape s, bool trigger) {
    if (auto truck = truckChoice(name, s)) return truck;
    const int number = trailingNumber(name);
    if (name == "Ground") return Choice{"ground", s.x, 0, s.z};
    if (name == "Quay" || name == "FarQuay") return Choice{"quay", s.x, 0.7, s.z};
    if (startsWith(name, "Road")) return Choice{"road", s.x, 0.14, s.z};
    if (name == "LaneLine") return Choice{"laneMarking", s.x, 0.1, s.z};
    if (startsWith(name, "Water")) return Choice{"water", s.x, 0.05, s.z};
    if (name == "Boom" || name == "Post") return Choice{"part", s.x, 1, s.z};

    // Markers the truck drives into.
    if (trigger) {
        if (startsWith(name, "CP")) return Choice{"checkpoint", s.x, std::max(s.x, s.z), s.z};
        if (startsWith(name, "Barrier")) return Choice{"stopLine", s.x, 0.2, s.z};
        if (name == "Pickup" || name == "Gate") return Choice{"pickupPad", s.x, 1.6, s.z};
        if (name == "Complete" || name == "Delivery" || name == "Arrival" || name == "FarQuayMarker")
            return Choice{"finish", s.x, 6, s.z};
        return std::nullopt;
    }
    if (name == "Arrow") return Choice{"arrow", s.x, 1.2, s.z};

    // People.
    if (startsWith(name, "Soldier") || startsWith(name, "Guard")) return Choice{"soldier", 0.6, 1.8, 0.4};
    if (name == "Prisoner" || name == "DeliveredPrisoner") return Choice{"prisoner", 0.6, 1.8, 0.4};
    if (startsWith(name, "Villager") || startsWith(name, "Porter"))
        return Choice{"civilian", 0.6, 1.75, 0.4, number};
    // Troops seated on a truck's bed stand on its floor.
    if (startsWith(name, "Seated")) return Choice{"seatedSoldiers", s.x, 1.2, s.z, 0, 1.0};

    // Aircraft and boats. The opening's helicopter flies its loop well above the camp.
    if (name == "CutScene") return Choice{"helicopter", s.x, 3, s.z, 0, 24};
    if (name == "Helicopter") return Choice{"helicopter", s.x, 3, s.z};
    if (name == "Rotor") return Choice{"rotor", s.x, 0.3, s.x, 0, parent == "CutScene" ? 27.0 : 3.0};
    if (startsWith(name, "Boat")) return Choice{"boat", 4, 2.8, 10};
    if (name == "PatrolBoat") return Choice{"boat", s.x, 2.8, s.z, 1};

    // Buildings and props.
    if (startsWith(name, "Police")) return Choice{"policePost", s.x, 1.6, s.z};
    if (startsWith(name, "Tent")) return Choice{"tent", s.x, 3.4, s.z};
    if (startsWith(name, "House")) return Choice{"building", s.x, 6.5, s.z, 1};
    if (name == "Hut") return Choice{"building", s.x, 4.5, s.z, 1};
    if (name == "Base" || name == "Outpost" || name == "BorderPost" || name == "Barracks")
        return Choice{"building", s.x, 7.5, s.z, 0};
    if (name == "Warehouse" || name == "FuelDepot" || name == "Depot")
        return Choice{"building", s.x, 8.5, s.z, 2};
    if (name == "Building") return Choice{"prison", s.x, 10, s.z, parent == "Jail" ? 1 : 0};
    if (name == "Wall") return Choice{"wall", s.x, 3.2, s.z};
    if (startsWith(name, "FuelTank")) return Choice{"fuelTank", s.x, 7, s.z};
    if (name == "Gantry") return Choice{"gantry", s.x, 5.5, s.z};
    if (name == "Pipe") return Choice{"pipe", s.x, 5.2, s.z};
    if (name == "Pier") return Choice{"pier", s.x, 0.5, s.z};
    if (name == "Crane") return Choice{"crane", s.x, 16, s.z};
    if (name == "CraneArm") return Choice{"craneArm", s.x, 1.2, s.z, 0, 15};
    if (startsWith(name, "Post")) return Choice{"gatePost", s.x, 3, s.z};
    if (name == "Platform") return Choice{"pad", s.x, 0.8, s.z, 1};
    if (name == "Pad" || name == "LandingZone") return Choice{"pad", s.x, 0.1, s.z, 0};
    if (name == "Floor") return Choice{"pad", s.x, 0.1, s.z, 2};
    if (startsWith(name, "Crate")) return Choice{"crate", s.x, std::min(s.x, s.z), s.z};
    if (name == "Cargo") return Choice{"cargoLoad", s.x, 1.5, s.z, 0, 1.0};
    if (name == "Dish") return Choice{"radarDish", 4, 4, 4};
    if (name == "Turntable") return Choice{"turntable", s.x, 0.25, s.z};
    if (name == "FlagPole") return Choice{"flag", 3, 9, s.z};
    return std::nullopt;
}

const Json* component(const Json& object, std::string_view type) {
    if (!object.contains("components")) return nullptr;
    for (const Json& c : object["components"])
        if (c["type"] == type) return &c;
    return nullptr;
}

Json modelComponent(const Choice& choice, const Json& screenColour) {
    Json colour = Json::array();
    for (int i = 0; i < 3; ++i) {
        colour.push_back(num(linear(screenColour[i].get<double>())));
    }
    colour.push_back(1);  // see-through screen colours are the flat map's: markers glow instead
    Json fields = Json::object();
    fields["kind"] = choice.kind;
    fields["size"] = Json::array({num(choice.width), num(choice.height), num(choice.length)});
    fields["colour"] = std::move(colour);
    if (choice.variant != 0) fields["variant"] = choice.variant;
    if (choice.elevation != 0) fields["elevation"] = num(choice.elevation);
    Json c = Json::object();
    c["type"] = "Model";
    c["fields"] = std::move(fields);
    return c;
}

void dress(Json& object, std::string_view parentName, const std::string& parentPath) {
    const std::string name = object["name"].get<std::string>();
    const std::string path = parentPath + "/" + name;
    if (const Json* shape = component(object, "Shape");
        shape != nullptr && component(object, "Model") == nullptr) {
        const Json& f = (*shape)["fields"];
        const Shape footprint{f["size"][0].get<double>(), f["size"][2].get<double>()};
        const Json* collider = component(object, "BoxCollider");
        const bool trigger = collider != nullptr && (*collider)["fields"].value("isTrigger", false);
        const auto choice = choose(parentName, name, footprint, trigger);
        if (!choice)
            throw std::runtime_error(
                fmt::format("{}: no 3D model chosen for this object (see src/scenegen/models.cpp)", path));
        object["components"].push_back(modelComponent(*choice, f["colour"]));
    }
    // A barrier: the rod's own object (with its animator) draws the post and the boom.
    if (component(object, "Animator") != nullptr && object.contains("children")) {
        for (const Json& child : object["children"]) {
            if (child["name"] != "Boom") continue;
            const Json& boom = (*component(child, "Shape"))["fields"];
            object["components"].push_back(modelComponent(
                {"barrier", boom["size"][0].get<double>(), 1.35, boom["size"][2].get<double>()},
                boom["colour"]));
        }
    }
    if (object.contains("children"))
        for (Json& child : object["children"]) dress(child, name, path);
}

/// What trees must keep clear of in a level: its roads (as segments) and the
/// footprints of everything else it shows, in the level's space.
struct Clearances {
    struct Segment {
        double ax, az, bx, bz, halfWidth;
    };
    struct Footprint {
        double x, z, halfWidth, halfLength, yaw;  ///< yaw in radians
    };
    std::vector<Segment> roads;
    std::vector<Footprint> things;
    double minX = 1e9, maxX = -1e9, minZ = 1e9, maxZ = -1e9;

    void gather(const Json& object, double px, double pz, double parentYaw) {
        double x = px, z = pz, yaw = parentYaw;
        if (object.contains("transform")) {
            const Json& t = object["transform"];
            if (t.contains("position")) {
                const double r = parentYaw * std::numbers::pi / 180.0;
                const double lx = t["position"][0].get<double>(), lz = t["position"][2].get<double>();
                x = px + lx * std::cos(r) + lz * std::sin(r);
                z = pz - lx * std::sin(r) + lz * std::cos(r);
            }
            if (t.contains("rotation")) yaw += t["rotation"][1].get<double>();
        }
        const Json* shape = component(object, "Shape");
        if (shape == nullptr) shape = component(object, "Model");  // what the generator added itself
        if (shape != nullptr) {
            const double w = (*shape)["fields"]["size"][0].get<double>();
            const double l = (*shape)["fields"]["size"][2].get<double>();
            const std::string name = object["name"].get<std::string>();
            if (startsWith(name, "Road") || name == "Quay") {
                const double r = yaw * std::numbers::pi / 180.0;
                const double dx = std::sin(r) * l * 0.5, dz = std::cos(r) * l * 0.5;
                roads.push_back({x - dx, z - dz, x + dx, z + dz, w * 0.5});
                minX = std::min({minX, x - dx, x + dx}), maxX = std::max({maxX, x - dx, x + dx});
                minZ = std::min({minZ, z - dz, z + dz}), maxZ = std::max({maxZ, z - dz, z + dz});
            } else {
                things.push_back({x, z, w * 0.5, l * 0.5, yaw * std::numbers::pi / 180.0});
            }
        }
        if (object.contains("children"))
            for (const Json& child : object["children"]) gather(child, x, z, yaw);
    }

    /// How far (x, z) is from the nearest road's edge (negative on it) and whether it
    /// keeps clear of everything else.
    double roadDistance(double x, double z) const {
        double best = 1e9;
        for (const Segment& s : roads) {
            const double vx = s.bx - s.ax, vz = s.bz - s.az;
            const double t = std::clamp(((x - s.ax) * vx + (z - s.az) * vz) / (vx * vx + vz * vz), 0.0, 1.0);
            best = std::min(best, std::hypot(x - s.ax - t * vx, z - s.az - t * vz) - s.halfWidth);
        }
        return best;
    }
    bool clearOfThings(double x, double z, double margin) const {
        for (const Footprint& f : things) {
            // Into the footprint's own axes: x across, z along.
            const double dx = x - f.x, dz = z - f.z;
            const double across = dx * std::cos(f.yaw) - dz * std::sin(f.yaw);
            const double along = dx * std::sin(f.yaw) + dz * std::cos(f.yaw);
            if (std::abs(across) < f.halfWidth + margin && std::abs(along) < f.halfLength + margin)
                return false;
        }
        return true;
    }
};

/// A level's trees: scattered beside its roads, thinning out away from them, never on a
/// road, in the water or on anything the level shows. Placed the same on every run.
Node trees(const Json& level, unsigned seed) {
    Clearances clear;
    clear.gather(level, 0, 0, 0);
    Node group("Trees");
    if (clear.roads.empty()) return group;
    std::uint32_t state = seed * 2654435761u + 1;
    const auto random = [&] {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / static_cast<double>(1u << 24);
    };
    constexpr double kReach = 45;
    int planted = 0;
    for (int attempt = 0; attempt < 2000 && planted < 70; ++attempt) {
        const double x = clear.minX - kReach + random() * (clear.maxX - clear.minX + 2 * kReach);
        const double z = clear.minZ - kReach + random() * (clear.maxZ - clear.minZ + 2 * kReach);
        const double fromRoad = clear.roadDistance(x, z);
        const double keep = random(), size = random(), shape = random(), turn = random();
        // Close enough to the road to be seen from it, not so close that a truck clips one.
        if (fromRoad < 6 || fromRoad > kReach || keep > 1.2 - fromRoad / kReach) continue;
        if (!clear.clearOfThings(x, z, 4)) continue;
        const int variant = static_cast<int>(shape * 3);
        const Rgba leaves = variant == 0 ? Rgba{0.16, 0.34, 0.18, 1} : Rgba{0.3, 0.45, 0.2, 1};
        // One model per variant, sized by the object's scale, so all trees of a variant share a mesh.
        const double scale = std::round((0.8 + size * 0.5) * 100) / 100;
        Node tree(fmt::format("Tree{:02}", planted));
        Component model("Model");
        model.set("kind", "tree")
            .set("size", Vec3{4, variant == 0 ? 8.0 : 7.0, 4})
            .set("colour", Rgba{linear(leaves.r), linear(leaves.g), linear(leaves.b), 1});
        if (variant != 0) model.set("variant", variant);
        tree.at(Vec2{std::round(x * 10) / 10, std::round(z * 10) / 10})
            .heading(std::round(turn * 360))
            .scale({scale, scale, scale})
            .add(std::move(model));
        group.add(std::move(tree));
        ++planted;
    }
    return group;
}

Node fence(std::string name, double x, double z, double width, double length) {
    Node n(std::move(name));
    Component model("Model");
    model.set("kind", "fence")
        .set("size", Vec3{width, 1.4, length})
        .set("colour", Rgba{linear(0.45), linear(0.36), linear(0.25), 1});
    n.at(Vec2{x, z}).add(std::move(model));
    return n;
}

/// A fence around a level's camp (its tents), open on the side nearest the road where the
/// troops walk out to the truck. Nothing when the level has no tents.
std::optional<Node> campFence(const Json& level, const Json& scenery) {
    double minX = 1e9, maxX = -1e9, minZ = 1e9, maxZ = -1e9;
    for (const Json& child : scenery.value("children", Json::array())) {
        if (!startsWith(child["name"].get<std::string>(), "Tent")) continue;
        const Json& p = child["transform"]["position"];
        const Json& size = (*component(child, "Shape"))["fields"]["size"];
        const double x = p[0].get<double>(), z = p[2].get<double>();
        const double hw = size[0].get<double>() * 0.5, hl = size[2].get<double>() * 0.5;
        minX = std::min(minX, x - hw), maxX = std::max(maxX, x + hw);
        minZ = std::min(minZ, z - hl), maxZ = std::max(maxZ, z + hl);
    }
    if (minX > maxX) return std::nullopt;
    constexpr double kMargin = 3;
    minX -= kMargin, maxX += kMargin, minZ -= kMargin, maxZ += kMargin;
    Clearances clear;
    clear.gather(level, 0, 0, 0);
    struct Side {
        const char* name;
        double x, z, width, length;
    };
    const double cx = (minX + maxX) / 2, cz = (minZ + maxZ) / 2, w = maxX - minX, l = maxZ - minZ;
    const Side sides[] = {{"FenceWest", minX, cz, 0.2, l},
                          {"FenceEast", maxX, cz, 0.2, l},
                          {"FenceSouth", cx, minZ, w, 0.2},
                          {"FenceNorth", cx, maxZ, w, 0.2}};
    const Side* open = &sides[0];
    for (const Side& side : sides)
        if (clear.roadDistance(side.x, side.z) < clear.roadDistance(open->x, open->z)) open = &side;
    Node group("CampFence");
    for (const Side& side : sides)
        if (&side != open) group.add(fence(side.name, side.x, side.z, side.width, side.length));
    return group;
}

}  // namespace

void plantTrees(Json& scene) {
    unsigned seed = 1;
    for (Json& root : scene["objects"]) {
        const std::string name = root["name"].get<std::string>();
        if (!startsWith(name, "Level") || !root.contains("children")) continue;
        for (Json& child : root["children"]) {
            if (child["name"] != "Scenery" && child["name"] != "Harbour") continue;
            if (auto fences = campFence(root, child)) child["children"].push_back(fences->toJson());
            child["children"].push_back(trees(root, seed++).toJson());
            break;
        }
    }
}

void addModels(Json& scene) {
    for (Json& object : scene["objects"]) dress(object, "", "");
}

Json in3D(Json scene) {
    addModels(scene);
    plantTrees(scene);
    placeCameras(scene);
    return scene;
}

}  // namespace convoy::scenegen
