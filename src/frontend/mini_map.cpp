#include "frontend/mini_map.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "driving/driving_camera.hpp"
#include "driving/play_state.hpp"
#include "driving/vehicle_controller.hpp"
#include "engine/collider.hpp"
#include "engine/object.hpp"
#include "engine/physics_world.hpp"
#include "engine/shape.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "frontend/canvas.hpp"
#include "frontend/world_pass.hpp"
#include "platform/settings.hpp"

namespace convoy::frontend {

namespace {
const engine::Colour kBackground{0.05f, 0.07f, 0.06f, 0.85f};
const engine::Colour kFrame{1.0f, 1.0f, 1.0f, 0.8f};
const engine::Colour kTruck{1.0f, 1.0f, 1.0f, 1.0f};
const engine::Colour kTruckRim{0.0f, 0.0f, 0.0f, 1.0f};
const engine::Colour kMarker{1.0f, 0.85f, 0.1f, 1.0f};
const engine::Colour kRoute{0.25f, 0.75f, 1.0f, 0.9f};
const engine::Colour kRouteRim{0.0f, 0.0f, 0.0f, 0.6f};
// The speed at which the map reaches furthest: about a truck's top speed.
constexpr float kFastSpeed = 20.0f;

bool isTrigger(const engine::Object& o) {
    for (const auto& c : o.components()) {
        if (const auto* col = dynamic_cast<const engine::Collider*>(c.get()); col && col->isTrigger())
            return true;
    }
    return false;
}

const driving::PlayState* published(engine::World& world) {
    const auto* state = world.services().find<driving::PlayState>();
    return state && state->live ? state : nullptr;
}

void arrow(Canvas& canvas, glm::vec2 at, glm::vec2 dir, float size, const engine::Colour& fill,
           const engine::Colour& rim) {
    const glm::vec2 side(-dir.y, dir.x);
    const glm::vec2 outer[3] = {at + dir * size, at - dir * size * 0.7f + side * size * 0.75f,
                                at - dir * size * 0.7f - side * size * 0.75f};
    canvas.fillPolygon(outer, rim);
    const glm::vec2 inner[3] = {at + dir * size * 0.72f, at - dir * size * 0.5f + side * size * 0.52f,
                                at - dir * size * 0.5f - side * size * 0.52f};
    canvas.fillPolygon(inner, fill);
}

// The truck: a long arrowhead with a notch at its tail, so which end leads is
// plain at a glance even at the map's size.
void truckArrow(Canvas& canvas, glm::vec2 at, glm::vec2 dir, float size) {
    const glm::vec2 side(-dir.y, dir.x);
    const auto head = [&](float s) {
        const glm::vec2 tip = at + dir * s * 1.1f, back = at - dir * s * 0.55f;
        return std::array<glm::vec2, 4>{tip, back + side * s * 0.7f - dir * s * 0.3f, at - dir * s * 0.15f,
                                        back - side * s * 0.7f - dir * s * 0.3f};
    };
    const auto draw = [&](const std::array<glm::vec2, 4>& q, const engine::Colour& colour) {
        // Two triangles from the tip, each side of the notch.
        const glm::vec2 left[3] = {q[0], q[1], q[2]}, right[3] = {q[0], q[2], q[3]};
        canvas.fillPolygon(left, colour);
        canvas.fillPolygon(right, colour);
    };
    draw(head(size * 1.25f), kTruckRim);
    draw(head(size), kTruck);
}
}  // namespace

float miniMapSpan(float speed) {
    const float f = std::clamp(std::abs(speed) / kFastSpeed, 0.0f, 1.0f);
    return kMiniMapSpan + (kMiniMapFastSpan - kMiniMapSpan) * f;
}

const engine::Object* drivenTruck(engine::World& world) {
    if (const driving::PlayState* state = published(world)) return state->truck.tryGet();
    engine::Camera* camera = engine::viewCamera(world);
    if (!camera) return nullptr;
    const auto* drive = camera->object().getComponent<driving::DrivingCamera>();
    return drive ? drive->target.tryGet() : nullptr;
}

std::optional<glm::vec2> nextObjective(engine::World& world, const engine::Object& truck) {
    if (const driving::PlayState* state = published(world)) {
        if (!state->objective) return std::nullopt;
        return glm::vec2(state->objective->at.x, state->objective->at.z);
    }
    const glm::vec3 from = truck.transform().position();
    std::optional<glm::vec2> best;
    float bestDistance = std::numeric_limits<float>::max();
    world.forEachActiveObject([&](engine::Object& o) {
        const auto* shape = o.getComponent<engine::Shape>();
        if (!shape || shape->colour.a >= 1.0f || !isTrigger(o)) return;
        const glm::vec3 p = o.transform().position();
        const float d = glm::length(glm::vec2(p.x - from.x, p.z - from.z));
        if (d < bestDistance) {
            bestDistance = d;
            best = glm::vec2(p.x, p.z);
        }
    });
    return best;
}

bool miniMapView(engine::World& world, MiniMapView& view) {
    // Beside a pause, win or fail panel the map would stand dimmed behind it, as if still to be read.
    if (const driving::PlayState* state = published(world); state && !state->readoutsShown) return false;
    const engine::Object* truck = drivenTruck(world);
    if (!truck) return false;
    const glm::vec3 at = truck->transform().position();
    view.truck = {at.x, at.z};
    view.upYaw = 0.0f;
    const auto* settings = world.services().find<platform::Settings>();
    if (!(settings && settings->miniMapNorthUp()))
        view.upYaw = engine::groundYaw(truck->transform().rotation());
    view.span = kMiniMapSpan;
    if (const auto* vehicle = truck->getComponent<driving::VehicleController>())
        view.span = miniMapSpan(vehicle->forwardSpeed());
    const glm::vec3 f = truck->transform().forward();
    view.forward = {f.x, f.z};
    view.objective = nextObjective(world, *truck);
    if (const driving::PlayState* state = published(world)) {
        view.routeAhead.assign(state->routeAhead.begin(), state->routeAhead.end());
    } else {
        view.routeAhead.clear();
    }
    return true;
}

std::optional<MiniMapView> miniMapView(engine::World& world) {
    MiniMapView view;
    if (!miniMapView(world, view)) return std::nullopt;
    return view;
}

ObjectiveMark objectiveMark(glm::vec2 p, const Rect& r, float unit) {
    const Rect inner{r.x + 10 * unit, r.y + 10 * unit, r.w - 20 * unit, r.h - 20 * unit};
    if (inner.contains(p)) return {true, p, glm::vec2(0.0f)};
    // Off the map: an arrow on its edge, pointing the way.
    const glm::vec2 c = r.centre();
    const glm::vec2 d = p - c;
    const float scale = std::min(inner.w * 0.5f / std::max(std::abs(d.x), 1e-3f),
                                 inner.h * 0.5f / std::max(std::abs(d.y), 1e-3f));
    return {false, c + d * std::min(scale, 1.0f), glm::normalize(d)};
}

void drawMiniMap(Canvas& canvas, const MiniMapView& view, const FlatMap& map, const Letterbox& letterbox,
                 const Rect& designArea) {
    const Rect r = letterbox.toWindow(designArea);
    const GroundProjection projection(r.centre(), view.truck, r.h / view.span, view.upYaw);
    canvas.fillRect(r, kBackground);
    drawWorld(canvas, map, projection, r, letterbox.scale(), false);

    const float unit = letterbox.scale();
    // The way to go, over the roads: a bright line with a dark edge, so it reads on asphalt and grass.
    for (std::size_t i = 0; i + 1 < view.routeAhead.size(); ++i) {
        const glm::vec2 a = projection.toWindow(view.routeAhead[i]);
        const glm::vec2 b = projection.toWindow(view.routeAhead[i + 1]);
        canvas.line(a, b, 7.0f * unit, kRouteRim);
    }
    for (std::size_t i = 0; i + 1 < view.routeAhead.size(); ++i) {
        const glm::vec2 a = projection.toWindow(view.routeAhead[i]);
        const glm::vec2 b = projection.toWindow(view.routeAhead[i + 1]);
        canvas.line(a, b, 4.0f * unit, kRoute);
    }
    if (view.objective) {
        const ObjectiveMark mark = objectiveMark(projection.toWindow(*view.objective), r, unit);
        if (mark.onMap) {
            canvas.ring(mark.at, 7.0f * unit, 3.0f * unit, kMarker);
        } else {
            arrow(canvas, mark.at, mark.direction, 8.0f * unit, kMarker, kTruckRim);
        }
    }
    const glm::vec2 ahead = projection.toWindow(view.truck + view.forward) - r.centre();
    const glm::vec2 dir = glm::length(ahead) > 1e-4f ? glm::normalize(ahead) : glm::vec2(0, -1);
    truckArrow(canvas, r.centre(), dir, 10.0f * unit);
    canvas.outlineRect(r, kFrame, std::max(1.0f, 2.0f * unit));
}

}  // namespace convoy::frontend
