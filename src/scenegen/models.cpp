// Which model each visible object of the shipped scenes shows. The choice goes by
// the object's name (and its parent's, where one name means two things), its flat
// shape's size giving the footprint; heights are the models' own. Colours in the
// scene descriptions are screen colours: a model's colour is linear light.

#include "scenegen/models.hpp"

#include <cmath>
#include <functional>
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

}  // namespace

void addModels(Json& scene) {
    for (Json& object : scene["objects"]) dress(object, "", "");
}

Json in3D(Json scene) {
    addModels(scene);
    placeCameras(scene);
    return scene;
}

}  // namespace convoy::scenegen
