#pragma once
// What a truck's hits and the ground under it sound and look like: a thump
// whose loudness follows the closing speed of the hit (read from its body's
// last noted impact), a few sparks from a hard hit or puffs of dust from a soft
// one, the crunch of grass, dirt and sand under the tyres, the drum of a kerb,
// and a trail of dust behind a truck going fast off the road. The puffs are
// short-lived objects with a model, under one holder object of the world.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/component.hpp"
#include "engine/ref.hpp"

namespace convoy::driving {

class TruckEffects : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "TruckEffects";

    /// Closing speeds (m/s) below this make no sound or puff: a touch, not a hit.
    static constexpr float kMinHitSpeed = 1.0f;
    /// ... at and above this the thump is at full volume.
    static constexpr float kFullHitSpeed = 14.0f;
    /// ... at and above this metal meets stone: sparks, not dust.
    static constexpr float kSparkSpeed = 6.0f;
    /// Above this speed (m/s) off the road the wheels raise a trail of dust.
    static constexpr float kDustTrailSpeed = 5.0f;

    /// The thump's volume for a hit at `speed` m/s: 0 below kMinHitSpeed, rising to 1.
    static float hitVolume(float speed);
    /// How many sparks or puffs a hit at `speed` m/s throws.
    static int puffsFor(float speed);

    void start() override;
    void update() override;
    void onDestroy() override;

    /// The puffs in the air now (for tests and the debug view).
    std::size_t puffCount() const { return puffs_.size(); }

private:
    struct Puff {
        engine::Ref<engine::Object> object;
        glm::vec3 velocity{0.0f};
        float life = 0.0f;
        bool spark = false;
    };
    void spawn(const glm::vec3& at, bool spark, int count, float speed);
    engine::Object& holder();

    std::uint64_t seenImpacts_ = 0;
    std::vector<Puff> puffs_;
    engine::Ref<engine::Object> holder_;
    float trailLeft_ = 0.0f;
    std::uint32_t random_ = 12345u;
    std::string surface_;  // under the truck at the last update: the dust takes its colour
    bool sounding_ = false;
};

}  // namespace convoy::driving
