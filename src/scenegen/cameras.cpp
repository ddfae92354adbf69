// Where the scenes' cameras stand in 3D. A camera looks along its own +z (the way
// every object's heading points), tipped down by its pitch; the file gives its turn
// as [pitch, yaw, 0] degrees, which the loader makes a quaternion. The flat map
// still centres on a camera's x and z, so a moved camera stays over its subject
// there as far as it can. The driving camera is placed by its own script every
// frame and the menu's cameras by the menu: neither is touched here.

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "scenegen/models.hpp"
#include "scenegen/scene_node.hpp"

namespace convoy::scenegen {

namespace {

constexpr double kDegrees = 180.0 / std::numbers::pi;

/// An object's place in the scene: position and heading, summed down from the root.
struct Placed {
    Vec3 at;
    double yaw = 0;  ///< degrees about +y
    Json* object = nullptr;
    std::string parent;
};

Vec3 read(const Json& v) {
    return {v[0].get<double>(), v[1].get<double>(), v[2].get<double>()};
}

void index(Json& object, const std::string& parentPath, const Placed& parent,
           std::map<std::string, Placed>& out) {
    Placed self{parent.at, parent.yaw, &object, parentPath};
    if (object.contains("transform")) {
        const Json& t = object["transform"];
        if (t.contains("position")) {
            const Vec3 p = read(t["position"]);
            const double r = parent.yaw / kDegrees;
            self.at = {parent.at.x + p.x * std::cos(r) + p.z * std::sin(r), parent.at.y + p.y,
                       parent.at.z - p.x * std::sin(r) + p.z * std::cos(r)};
        }
        if (t.contains("rotation")) self.yaw += read(t["rotation"]).y;
    }
    const std::string path = parentPath + "/" + object["name"].get<std::string>();
    out[path] = self;
    if (object.contains("children"))
        for (Json& child : object["children"]) index(child, path, self, out);
}

Json& cameraFields(Json& object, const std::string& path) {
    for (Json& c : object["components"])
        if (c["type"] == "Camera") return c["fields"];
    throw std::logic_error(path + ": not a camera");
}

/// Stands the camera at `eye` looking at `target`, both in its parent's space.
void aim(Json& camera, const std::string& path, Vec3 eye, Vec3 target, double fov) {
    const double dx = target.x - eye.x, dy = target.y - eye.y, dz = target.z - eye.z;
    const double yaw = std::atan2(dx, dz) * kDegrees;
    const double pitch = std::atan2(-dy, std::hypot(dx, dz)) * kDegrees;
    Json& t = camera["transform"];
    t["position"] = toJson(eye);
    t["rotation"] = Json::array({num(pitch), num(yaw), 0});
    cameraFields(camera, path)["fov"] = num(fov);
}

/// What a cut scene is about, as a box: the camera is stood back until it is wholly in frame.
struct Subject {
    Vec3 low{1e9, 1e9, 1e9}, high{-1e9, -1e9, -1e9};
    void add(Vec3 p) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    /// A footprint from `a` to `b` on the ground, `height` tall.
    void add(Vec3 a, Vec3 b, double height) {
        add({a.x, 0, a.z});
        add({b.x, height, b.z});
    }
};

/// The screen's shape: the design area is letterboxed in landscape.
constexpr double kAspect = 16.0 / 9.0;

/// Stands the camera looking along `yaw` degrees (about +y, 0 along +z) tipped `pitch` degrees
/// down, as far back as `subject` needs to fill at most `fill` of the frame's width and of its
/// height (both in its parent's space), so nothing of it is cropped whatever its shape.
void frameSubject(Json& camera, const std::string& path, const Subject& subject, double yaw, double pitch,
                  double fov, double fill) {
    const double y = yaw / kDegrees, p = pitch / kDegrees;
    const Vec3 d{std::sin(y) * std::cos(p), -std::sin(p), std::cos(y) * std::cos(p)};
    // Left-handed as the view is: right = up x forward, then up = forward x right.
    const Vec3 right{std::cos(y), 0, -std::sin(y)};
    const Vec3 up{d.y * right.z - d.z * right.y, d.z * right.x - d.x * right.z,
                  d.x * right.y - d.y * right.x};
    const Vec3 centre{(subject.low.x + subject.high.x) * 0.5, (subject.low.y + subject.high.y) * 0.5,
                      (subject.low.z + subject.high.z) * 0.5};
    const double tanV = std::tan(fov * 0.5 / kDegrees) * fill;
    const double tanH = tanV * kAspect;
    double distance = 1.0;
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 c{(corner & 1 ? subject.high.x : subject.low.x) - centre.x,
                     (corner & 2 ? subject.high.y : subject.low.y) - centre.y,
                     (corner & 4 ? subject.high.z : subject.low.z) - centre.z};
        const auto dot = [&](const Vec3& a) { return a.x * c.x + a.y * c.y + a.z * c.z; };
        // A corner nearer the camera than the centre needs more room: its depth is less.
        distance =
            std::max({distance, std::abs(dot(right)) / tanH - dot(d), std::abs(dot(up)) / tanV - dot(d)});
    }
    const Vec3 eye{centre.x - d.x * distance, centre.y - d.y * distance, centre.z - d.z * distance};
    aim(camera, path, eye, centre, fov);
}

bool isTruck(const std::map<std::string, Placed>& all, const std::string& path) {
    const auto found = all.find(path);
    if (found == all.end()) return false;  // a root has no truck to ride
    const Json& object = *found->second.object;
    if (!object.contains("components")) return false;
    for (const Json& c : object["components"])
        if (c["type"] == "VehicleController") return true;
    return false;
}

}  // namespace

void placeCameras(Json& scene) {
    std::map<std::string, Placed> all;
    for (Json& object : scene["objects"]) index(object, "", Placed{}, all);

    for (auto& [path, placed] : all) {
        Json& object = *placed.object;
        if (!object.contains("components")) continue;
        bool camera = false;
        for (const Json& c : object["components"]) camera = camera || c["type"] == "Camera";
        if (!camera) continue;
        const std::string name = object["name"].get<std::string>();
        const Placed& parent = all.count(placed.parent) ? all.at(placed.parent) : Placed{};
        // The driving camera is placed by its script every frame.
        if (path == "/DriveCam") continue;
        if (placed.parent.empty()) {
            // The menu's own stand over what they show, where the menu expects them: they look
            // straight down on it, z up the picture, as the flat map does.
            if (path == "/BackdropCamera") {
                // The turntable, as the garage shows it: from ahead and to the side, a little above.
                aim(object, path, {placed.at.x + 9, 4.5, placed.at.z + 12}, {placed.at.x, 1.2, placed.at.z},
                    42);
                continue;
            }
            if (path == "/MainCamera") {
                object["transform"]["rotation"] = Json::array({90, 0, 0});
                cameraFields(object, path)["fov"] = 50;
            }
            continue;
        }
        if (!placed.parent.empty() && parent.yaw != 0 && !isTruck(all, placed.parent))
            throw std::logic_error(path + ": cameras are placed in unturned groups or on trucks");
        const auto local = [&](Vec3 world) {
            return Vec3{world.x - parent.at.x, world.y - parent.at.y, world.z - parent.at.z};
        };

        if (isTruck(all, placed.parent)) {
            if (name == "HeliCam") {
                // Over the truck's shoulder toward the camp and the helicopter's loop ahead, the
                // whole truck in the lower part of the frame (it was below it, out of the shot).
                aim(object, path, {-12, 16, -26}, {20, -4, 90}, 58);
            } else if (name == "CompleteCam") {
                // The truck at its finish, seen from ahead and to its right, all of it.
                Subject truck;
                truck.add({-1.3, 0, -3.1}, {1.3, 0, 3.1}, 3.2);
                frameSubject(object, path, truck, -148, 12, 45, 0.62);
            }
            continue;
        }
        if (name == "GarageCamera") {
            // The truck on the turntable from ahead and to its side, as a showroom shows one.
            aim(object, path, local({parent.at.x + 9, 4.5, parent.at.z + 12}),
                local({parent.at.x, 1.2, parent.at.z}), 42);
            continue;
        }
        if (name == "FallbackCam") {
            // A level whose opening watches a boat cross: from the quay, low enough that the
            // boat reads and the haze does not, its whole loop in frame.
            const std::string loop = placed.parent + "/Harbour/BoatLoop";
            if (all.count(loop)) {
                Subject water;
                for (const auto& [otherPath, other] : all)
                    if (other.parent == loop)
                        water.add({other.at.x - 6, 0, other.at.z - 6}, {other.at.x + 6, 0, other.at.z + 6},
                                  3);
                if (water.high.x < water.low.x)
                    throw std::logic_error(loop + ": a boat loop with no waypoints");
                Subject seen;
                seen.add(local(water.low));
                seen.add(local(water.high));
                frameSubject(object, path, seen, -90, 32, 50, 0.8);
                continue;
            }
            // High over the level, looking down on its route.
            Json& t = object["transform"];
            t["rotation"] = Json::array({80, 0, 0});
            continue;
        }

        if (name == "BoardingCam" || name == "PrisonerCam") {
            // Someone boarding the truck held at a marker (the camps' soldiers, the prisoner at
            // the prison's gate): the truck stopped anywhere in the marker and the people on
            // their way to it, all in frame. Standing over its own point it looked at the
            // ground beside the truck, with the truck cut by the bottom edge.
            const std::string markerName = name == "BoardingCam" ? "Pickup" : "Gate";
            const Placed* stop = nullptr;
            for (const auto& [otherPath, other] : all)
                if (other.parent == placed.parent && (*other.object)["name"] == markerName) stop = &other;
            if (!stop) throw std::logic_error(path + ": no " + markerName + " marker beside it");
            Subject scene;
            // Room for the truck stopped anywhere across the marker, its nose just inside it.
            scene.add(local({stop->at.x - 6, 0, stop->at.z - 10}), local({stop->at.x + 6, 0, stop->at.z + 3}),
                      3.2);
            for (const auto& [otherPath, other] : all) {
                const bool person = other.parent == placed.parent + "/Waiting" ||
                                    (other.parent == placed.parent && (*other.object)["name"] == "Prisoner");
                if (person) scene.add(local({other.at.x + 1, 1.8, other.at.z}));
            }
            frameSubject(object, path, scene, 34.5, 24, 50, 0.85);
            continue;
        }

        // A barrier camera: behind the truck waiting at the barrier's marker, the rod ahead.
        std::optional<std::string> rodPath;
        if (name == "GateCam") rodPath = placed.parent + "/GateRod";
        if (name.size() > 3 && name.rfind("Cam", 0) == 0) rodPath = placed.parent + "/Rod" + name.substr(3);
        if (rodPath && all.count(*rodPath)) {
            const Placed& rod = all.at(*rodPath);
            double boom = 11;
            for (const Json& child : rod.object->value("children", Json::array()))
                if (child["name"] == "Boom") boom = child["transform"]["position"][0].get<double>() * 2;
            const double r = rod.yaw / kDegrees;
            const Vec3 rodCentre{rod.at.x + boom * 0.5 * std::cos(r), 0, rod.at.z - boom * 0.5 * std::sin(r)};
            // The marker nearest the rod where the truck waits (level 1's first rod has one in
            // each lane: the route drives the right one).
            std::optional<Vec3> marker;
            double best = 1e9;
            for (const auto& [otherPath, other] : all) {
                if (other.parent != placed.parent) continue;
                const std::string otherName = (*other.object)["name"].get<std::string>();
                if (otherName.rfind("Barrier", 0) != 0 || otherName == "BarrierLeft") continue;
                const double d = std::hypot(other.at.x - rodCentre.x, other.at.z - rodCentre.z);
                if (d < best) best = d, marker = other.at;
            }
            if (!marker) throw std::logic_error(path + ": no barrier marker beside " + *rodPath);
            // The road runs square to the boom; the truck comes from the marker's side of it.
            double ax = std::sin(r), az = std::cos(r);
            if (ax * (rodCentre.x - marker->x) + az * (rodCentre.z - marker->z) < 0) ax = -ax, az = -az;
            // The truck waits with its nose in the marker, and the rod with its whole boom: both
            // in frame, seen from behind the truck and off to its right.
            Subject scene;
            const auto along = [&](double t, double across) {
                return local({marker->x + ax * t + az * across, 0, marker->z + az * t - ax * across});
            };
            scene.add(along(-9, -1.3));
            scene.add(along(0, 1.3));
            scene.high.y = 3.2;
            scene.add(local({rod.at.x, 2, rod.at.z}));
            scene.add(local({rod.at.x + boom * std::cos(r), 0, rod.at.z - boom * std::sin(r)}));
            const double dx = ax * 17.4 - az * 4.5, dz = az * 17.4 + ax * 4.5;
            frameSubject(object, path, scene, std::atan2(dx, dz) * kDegrees, 14, 50, 0.72);
            continue;
        }

        // Any other cut-scene camera looked down at its subject: now it looks at it from a
        // little way off, low enough to see people and vehicles as they are.
        const double view = cameraFields(object, path).value("viewHeight", 60.0);
        if (view >= 80) {
            // An overview of a whole place (the prison): everything its group shows, from above
            // and off to one side, near enough that the haze does not wash it out.
            Subject place;
            for (const auto& [otherPath, other] : all) {
                if (other.parent != placed.parent || !other.object->contains("components")) continue;
                for (const Json& c : (*other.object)["components"]) {
                    if (c["type"] != "Shape") continue;
                    const Vec3 size =
                        c["fields"].contains("size") ? read(c["fields"]["size"]) : Vec3{1, 1, 1};
                    place.add(local({other.at.x - size.x * 0.5, 0, other.at.z - size.z * 0.5}),
                              local({other.at.x + size.x * 0.5, 0, other.at.z + size.z * 0.5}), 6);
                }
            }
            if (place.high.x < place.low.x)
                throw std::logic_error(path + ": an overview with nothing to show");
            frameSubject(object, path, place, 34.5, 38, 50, 0.85);
            continue;
        }
        const Vec3 subject{placed.at.x, 1.0, placed.at.z};
        const double reach = std::clamp(view * 0.5, 10.0, 24.0);
        const Vec3 eye{subject.x - reach * 0.55, reach * 0.5, subject.z - reach * 0.8};
        aim(object, path, local(eye), local(subject), 50);
    }
}

}  // namespace convoy::scenegen
