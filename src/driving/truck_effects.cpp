#include "driving/truck_effects.hpp"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "driving/ground.hpp"
#include "driving/vehicle_controller.hpp"
#include "engine/audio.hpp"
#include "engine/model.hpp"
#include "engine/object.hpp"
#include "engine/physics_body.hpp"
#include "engine/physics_world.hpp"
#include "engine/world.hpp"

namespace convoy::driving {

namespace {

constexpr float kSparkLife = 0.45f;
constexpr float kDustLife = 0.9f;
constexpr float kTrailEvery = 0.25f;  // seconds between puffs of the dust trail
constexpr std::size_t kMostPuffs = 48;

bool offRoad(std::string_view surface) {
    return surface == "grass" || surface == "dirt" || surface == "sand";
}

// What the wheels throw up: pale sand, brown earth, darker earth torn from under grass.
engine::Colour dustOf(std::string_view surface) {
    if (surface == "sand") return {0.62f, 0.52f, 0.33f, 1.0f};
    if (surface == "grass") return {0.3f, 0.27f, 0.16f, 1.0f};
    return {0.42f, 0.34f, 0.22f, 1.0f};
}

}  // namespace

float TruckEffects::hitVolume(float speed) {
    if (speed < kMinHitSpeed) return 0.0f;
    return std::clamp(0.25f + 0.75f * (speed - kMinHitSpeed) / (kFullHitSpeed - kMinHitSpeed), 0.0f, 1.0f);
}

int TruckEffects::puffsFor(float speed) {
    if (speed < kMinHitSpeed) return 0;
    return std::clamp(3 + static_cast<int>(speed / 3.0f), 3, 10);
}

engine::Object& TruckEffects::holder() {
    if (engine::Object* h = holder_.tryGet()) return *h;
    engine::Object& h = world().createObject("TruckEffects");
    holder_ = &h;
    return h;
}

void TruckEffects::spawn(const glm::vec3& at, bool spark, int count, float speed) {
    const auto random = [this] {
        random_ = random_ * 1664525u + 1013904223u;
        return static_cast<float>(random_ >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < count && puffs_.size() < kMostPuffs; ++i) {
        engine::Object& o = world().createObject(spark ? "Spark" : "Dust", &holder());
        o.transform().localPosition = at + glm::vec3(0.0f, spark ? 0.8f : 0.3f, 0.0f);
        auto& model = o.addComponent<engine::Model>();
        model.kind = spark ? "spark" : "dust";
        model.size = spark ? glm::vec3(0.12f) : glm::vec3(0.6f);
        model.colour = spark ? engine::Colour{1.0f, 0.62f, 0.15f, 1.0f} : dustOf(surface_);
        const float turn = random() * 6.2832f;
        const float out = (spark ? 2.0f + speed * 0.25f : 0.6f) * (0.5f + random());
        Puff p;
        p.object = &o;
        p.velocity = glm::vec3(std::cos(turn) * out, spark ? 2.0f + random() * 3.0f : 0.4f + random() * 0.5f,
                               std::sin(turn) * out);
        p.life = spark ? kSparkLife : kDustLife;
        p.spark = spark;
        puffs_.push_back(p);
    }
}

void TruckEffects::start() {
    // Only hits from now on: the garage truck carries its count from level to level.
    if (auto* body = object().getComponent<engine::PhysicsBody>()) seenImpacts_ = body->lastImpact().count;
}

void TruckEffects::update() {
    const float dt = static_cast<float>(world().time().deltaTime());
    engine::AudioBackend& audio = world().audio().backend();
    auto* body = object().getComponent<engine::PhysicsBody>();
    if (body && body->lastImpact().count != seenImpacts_) {
        const engine::Impact& hit = body->lastImpact();
        if (const float volume = hitVolume(hit.speed); volume > 0.0f) {
            audio.play("hit", volume);
            spawn(hit.point, hit.speed >= kSparkSpeed, puffsFor(hit.speed), hit.speed);
        }
        seenImpacts_ = hit.count;
    }

    // The ground's own sound, and dust behind a truck that goes fast off the road.
    const auto* ground = object().getComponent<GroundFollower>();
    surface_ = ground ? ground->surface() : std::string();
    const float speed = body ? glm::length(body->linearVelocity()) : 0.0f;
    const bool loose = ground && offRoad(ground->surface());
    const float crunch = loose ? std::min(1.0f, speed / 12.0f) : 0.0f;
    const float drum = ground && ground->rattling() ? std::min(1.0f, speed / 6.0f) : 0.0f;
    if (crunch > 0.0f || drum > 0.0f || sounding_) {
        audio.setLoop("ground", crunch, 1.0f);
        audio.setLoop("kerb", drum, 1.0f);
        sounding_ = crunch > 0.0f || drum > 0.0f;
    }
    if (loose && speed > kDustTrailSpeed) {
        trailLeft_ -= dt;
        if (trailLeft_ <= 0.0f) {
            trailLeft_ = kTrailEvery;
            const glm::vec3 back = object().transform().position() - object().transform().forward() * 2.6f;
            spawn(back, false, 1, speed);
        }
    }

    // The puffs drift, sparks fall, and each goes when its time is up.
    for (Puff& p : puffs_) {
        p.life -= dt;
        engine::Object* o = p.object.tryGet();
        if (!o) continue;
        if (p.life <= 0.0f) {
            o->destroy();
            continue;
        }
        if (p.spark) p.velocity.y -= 9.8f * dt;
        p.velocity *= std::exp(-(p.spark ? 1.0f : 2.5f) * dt);
        glm::vec3 at = o->transform().localPosition + p.velocity * dt;
        at.y = std::max(at.y, 0.05f);
        o->transform().localPosition = at;
        if (!p.spark) {
            // Dust spreads as it settles.
            const float grown = 1.0f + (kDustLife - p.life) * 0.6f;
            o->transform().localScale = glm::vec3(grown);
        }
    }
    std::erase_if(puffs_, [](const Puff& p) { return p.life <= 0.0f || !p.object.tryGet(); });
}

void TruckEffects::onDestroy() {
    if (sounding_) {
        world().audio().backend().setLoop("ground", 0.0f, 1.0f);
        world().audio().backend().setLoop("kerb", 0.0f, 1.0f);
    }
    if (engine::Object* h = holder_.tryGet()) h->destroy();
}

}  // namespace convoy::driving
