#include "scenario/world_check.hpp"

#include <fmt/format.h>

#include <glm/vec2.hpp>

#include "driving/ground.hpp"
#include "engine/collider.hpp"
#include "engine/object.hpp"
#include "engine/physics_body.hpp"
#include "engine/physics_world.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"

namespace convoy::scenario {

namespace {

std::string at(const glm::vec2& p) {
    return fmt::format("({:.1f}, {:.1f})", p.x, p.y);
}

}  // namespace

WorldCheck::WorldCheck(EyeFinder eye)
    : eye_(eye ? std::move(eye) : EyeFinder(&WorldCheck::cameraObjectEye)) {}

std::optional<glm::vec3> WorldCheck::cameraObjectEye(engine::World& world) {
    const engine::Camera* camera = engine::viewCamera(world);
    if (!camera) return std::nullopt;
    return camera->object().transform().position();
}

void WorldCheck::report(const std::string& key, std::string line) {
    if (reported_.insert(key).second) fresh_.push_back(std::move(line));
}

void WorldCheck::afterFrame(engine::World& world, const engine::Object* truck) {
    engine::PhysicsWorld& physics = world.physics();
    if (truck) {
        const glm::vec3 p = truck->transform().position();
        const glm::vec2 ground(p.x, p.z);
        const driving::PlayArea* inside = nullptr;
        const driving::PlayArea* any = nullptr;
        world.forEachActiveObject([&](engine::Object& o) {
            if (inside) return;
            if (auto* area = o.getComponent<driving::PlayArea>()) {
                any = area;
                if (area->contains(ground)) inside = area;
            }
        });
        if (any && !inside) {
            report("area " + truck->path(),
                   fmt::format("the player's truck {} at {} is outside the playable area {}", truck->path(),
                               at(ground), any->object().path()));
        }
        if (const auto* body = truck->getComponent<engine::PhysicsBody>()) {
            const auto deepest = physics.deepestPenetration(*body);
            if (deepest.depth > kOverlapTolerance && deepest.other) {
                report(
                    "solid " + truck->path() + " " + deepest.other->object().path(),
                    fmt::format("the player's truck {} is {:.2f} m inside the solid {} at {}", truck->path(),
                                deepest.depth, deepest.other->object().path(), at(deepest.point)));
            }
        }
    }
    if (const auto eye = eye_(world)) {
        for (const engine::Collider* c : physics.staticSolidsAt(glm::vec2(eye->x, eye->z))) {
            if (c->height > 0.0f && eye->y >= c->height) continue;
            const engine::Camera* camera = engine::viewCamera(world);
            report("eye " + c->object().path(),
                   fmt::format("the view's eye{} at ({:.1f}, {:.1f}, {:.1f}) is inside the solid {}",
                               camera ? " of " + camera->object().path() : std::string(), eye->x, eye->y,
                               eye->z, c->object().path()));
        }
    }
}

std::vector<std::string> WorldCheck::take() {
    std::vector<std::string> out;
    out.swap(fresh_);
    return out;
}

}  // namespace convoy::scenario
