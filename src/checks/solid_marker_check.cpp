#include "checks/solid_marker_check.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <set>
#include <vector>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "checks/scene_inspection.hpp"
#include "engine/collider.hpp"
#include "engine/scene_checks.hpp"
#include "engine/scene_loader.hpp"

namespace convoy::checks {

namespace {

using engine::Collider;
using engine::Footprint;
using engine::Object;

// A footprint's axes on the ground: its own x and z (see physics_world.hpp for headings).
std::array<glm::vec2, 2> axesOf(const Footprint& f) {
    return {glm::vec2(std::cos(f.yaw), -std::sin(f.yaw)), glm::vec2(std::sin(f.yaw), std::cos(f.yaw))};
}

// The half width of a footprint's shadow on a unit axis.
float reach(const Footprint& f, const glm::vec2& axis) {
    if (f.kind == Footprint::Kind::Circle) return f.halfExtents.x;
    const auto a = axesOf(f);
    return std::abs(glm::dot(a[0], axis)) * f.halfExtents.x +
           std::abs(glm::dot(a[1], axis)) * f.halfExtents.y;
}

// Two footprints overlap unless an axis parts them (a box's two, and for a
// circle the one toward the box's nearest point).
bool overlap(const Footprint& a, const Footprint& b) {
    std::vector<glm::vec2> axes;
    for (const Footprint* f : {&a, &b})
        if (f->kind == Footprint::Kind::Box)
            for (const glm::vec2& axis : axesOf(*f)) axes.push_back(axis);
    for (const Footprint* circle : {&a, &b}) {
        const Footprint* other = circle == &a ? &b : &a;
        if (circle->kind != Footprint::Kind::Circle) continue;
        glm::vec2 nearest = other->centre;
        if (other->kind == Footprint::Kind::Box) {
            const auto o = axesOf(*other);
            const glm::vec2 d = circle->centre - other->centre;
            nearest += o[0] * std::clamp(glm::dot(d, o[0]), -other->halfExtents.x, other->halfExtents.x) +
                       o[1] * std::clamp(glm::dot(d, o[1]), -other->halfExtents.y, other->halfExtents.y);
        }
        const glm::vec2 d = circle->centre - nearest;
        if (glm::length(d) > 1e-6f)
            axes.push_back(glm::normalize(d));
        else if (other->kind == Footprint::Kind::Circle)
            return true;
    }
    const glm::vec2 between = b.centre - a.centre;
    for (const glm::vec2& axis : axes) {
        if (std::abs(glm::dot(between, axis)) >= reach(a, axis) + reach(b, axis)) return false;
    }
    return true;
}

void forEachBelow(Object& root, const std::function<void(Object&)>& visit) {
    visit(root);
    for (const auto& child : root.children()) forEachBelow(*child, visit);
}

void checkLevel(engine::SceneReport& report, Object& root, const std::vector<Object*>& trucks) {
    const engine::SceneFile& scene = report.scene();
    std::set<int> truckLayers;
    for (Object* truck : trucks) {
        for (const Collider* c : inspect::collidersOn(*truck))
            if (!c->trigger) truckLayers.insert(c->layer);
    }
    const auto truckMeets = [&](int layer) {
        return std::any_of(truckLayers.begin(), truckLayers.end(),
                           [&](int t) { return inspect::layersMeet(scene, t, layer); });
    };
    std::vector<const Collider*> markers, solids;
    forEachBelow(root, [&](Object& o) {
        if (inspect::ridesOnBody(o)) return;
        for (const Collider* c : inspect::collidersOn(o)) {
            if (c->trigger && truckMeets(c->layer)) markers.push_back(c);
            if (!c->trigger && truckMeets(c->layer)) solids.push_back(c);
        }
    });
    for (const Collider* m : markers) {
        const Footprint mf = m->footprint();
        for (const Collider* s : solids) {
            if (!overlap(mf, s->footprint())) continue;
            report.problem(m,
                           fmt::format("marker \"{}\" is blocked by the solid \"{}\": a truck cannot reach "
                                       "all of it",
                                       m->object().path(), s->object().path()));
        }
    }
}

}  // namespace

void checkSolidMarkers(engine::SceneReport& report) {
    const auto controllers = inspect::components(report.scene(), "GameManager");
    if (controllers.empty()) return;
    engine::Component& game = *controllers.front();
    const std::vector<Object*> garage = inspect::objectRefs(game, "ARMYTRUCKS");
    for (Object* root : inspect::objectRefs(game, "LEVELS")) {
        if (!root) continue;
        std::vector<Object*> trucks = garage;
        forEachBelow(*root, [&](Object& o) {
            if (engine::Component* placement = inspect::component(o, "TruckPlacement"))
                if (Object* truck = inspect::objectRef(*placement, "truck")) trucks.push_back(truck);
        });
        checkLevel(report, *root, trucks);
    }
}

}  // namespace convoy::checks
