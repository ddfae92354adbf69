#include "driving/ground.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "driving/vehicle_controller.hpp"
#include "engine/object.hpp"
#include "engine/physics_body.hpp"
#include "engine/physics_world.hpp"
#include "engine/services.hpp"
#include "engine/world.hpp"

namespace convoy::driving {

namespace {

// Whether `point` lies in the box of full extents `size` (x, z) at the object's ground pose.
bool insideBox(const engine::Object& object, const glm::vec3& size, const glm::vec2& point) {
    const glm::vec3 at = object.transform().position();
    const float yaw = engine::groundYaw(object.transform().rotation());
    const float dx = point.x - at.x, dz = point.y - at.z;
    // Into the object's own axes: +x is (cos, -sin), +z is (sin, cos) on the ground.
    const float across = dx * std::cos(yaw) - dz * std::sin(yaw);
    const float along = dx * std::sin(yaw) + dz * std::cos(yaw);
    return std::abs(across) <= size.x * 0.5f && std::abs(along) <= size.z * 0.5f;
}

}  // namespace

void SurfacePatch::place() {
    const glm::vec3 at = object().transform().position();
    const float yaw = engine::groundYaw(object().transform().rotation());
    across_ = glm::vec2(std::cos(yaw), -std::sin(yaw));
    along_ = glm::vec2(std::sin(yaw), std::cos(yaw));
    centre_ = glm::vec2(at.x, at.z) + across_ * center.x + along_ * center.z;
}

bool SurfacePatch::contains(const glm::vec2& point) const {
    const glm::vec2 d = point - centre_;
    return std::abs(d.x * across_.x + d.y * across_.y) <= size.x * 0.5f &&
           std::abs(d.x * along_.x + d.y * along_.y) <= size.z * 0.5f;
}

void SurfacePatch::awake() {
    place();
    SurfaceRegistry::of(world()).add(*this);
}

void SurfacePatch::onDestroy() {
    SurfaceRegistry::of(world()).remove(*this);
}

void SurfaceRegistry::add(SurfacePatch& patch) {
    remove(patch);
    patches_.push_back({&patch, patch.liveHandle()});
    ++version_;
}

void SurfaceRegistry::remove(const SurfacePatch& patch) {
    std::erase_if(patches_, [&](const Entry& e) { return e.patch == &patch || !e.live.alive(); });
    ++version_;
}

void SurfaceRegistry::collectActive(std::vector<const SurfacePatch*>& out) const {
    out.clear();
    for (const Entry& e : patches_) {
        if (!e.live.alive() || !e.patch->object().activeInHierarchy()) continue;
        e.patch->place();
        out.push_back(e.patch);
    }
}

SurfaceRegistry& SurfaceRegistry::of(engine::World& world) {
    engine::Services& services = world.services();
    if (auto* found = services.find<SurfaceRegistry>()) return *found;
    auto made = std::make_shared<SurfaceRegistry>();
    SurfaceRegistry& registry = *made;
    services.provide<SurfaceRegistry>(std::move(made));
    return registry;
}

const SurfacePatch* GroundFollower::patchAt(const std::vector<const SurfacePatch*>& active,
                                            const glm::vec2& point) {
    const SurfacePatch* best = nullptr;
    for (const SurfacePatch* p : active) {
        if ((!best || p->priority > best->priority) && p->contains(point)) best = p;
    }
    return best;
}

void GroundFollower::fixedUpdate(double /*dt*/) {
    // The ground changes only with the scene's structure (a level switched on, a patch made).
    SurfaceRegistry& registry = SurfaceRegistry::of(world());
    if (activeFor_ != world().structureVersion() || patchesFor_ != registry.version()) {
        registry.collectActive(active_);
        activeFor_ = world().structureVersion();
        patchesFor_ = registry.version();
    }
    const glm::vec3 at = object().transform().position();
    const float yaw = engine::groundYaw(object().transform().rotation());
    const glm::vec2 forward(std::sin(yaw), std::cos(yaw));
    const glm::vec2 right(std::cos(yaw), -std::sin(yaw));
    const glm::vec2 centre(at.x, at.z);

    const SurfacePatch* middle = patchAt(active_, centre);
    surface_ = middle ? middle->surface : std::string("road");
    // Each wheel drives on what is under it; ground nobody laid out drives as the road.
    SurfaceResponse sum{0.0f, 0.0f, 0.0f};
    rattling_ = false;
    for (const float along : {0.5f, -0.5f}) {
        for (const float across : {0.5f, -0.5f}) {
            const glm::vec2 wheel = centre + forward * (along * wheelBase) + right * (across * trackWidth);
            const SurfacePatch* p = patchAt(active_, wheel);
            const SurfaceResponse r = p ? p->response() : SurfaceResponse{};
            sum.topSpeedScale += r.topSpeedScale * 0.25f;
            sum.extraRollingDrag += r.extraRollingDrag * 0.25f;
            sum.gripScale += r.gripScale * 0.25f;
            rattling_ = rattling_ || (p && p->rattles);
        }
    }
    response_ = sum;
    auto* vehicle = object().getComponent<VehicleController>();
    if (!vehicle) return;
    vehicle->setSurface(response_);

    // A truck that comes onto the grass faster than the grass lets it go bogs down, gas or no
    // gas: the ground's drag takes it back to the ground's top speed within a few seconds.
    auto* body = object().getComponent<engine::PhysicsBody>();
    if (!body || body->isKinematic() || !body->simulated()) return;
    const float top = std::max(0.0f, vehicle->topSpeed) * response_.topSpeedScale;
    const float speed = vehicle->forwardSpeed();
    const float over = std::abs(speed) - top;
    if (over <= 0.0f || response_.extraRollingDrag <= 0.0f) return;
    const float step = static_cast<float>(engine::PhysicsWorld::kFixedStep);
    const float decel = std::min(kBogDown * response_.extraRollingDrag, over / step);
    const glm::vec3 ahead(forward.x, 0.0f, forward.y);
    body->applyForceAtCenter(ahead * (speed > 0.0f ? -1.0f : 1.0f) * (decel * body->simulatedMass()));
}

bool PlayArea::contains(const glm::vec2& point) const {
    return insideBox(object(), size, point);
}

}  // namespace convoy::driving
