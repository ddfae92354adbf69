#pragma once
// What a truck drives on and where it may drive. The scene generator lays the
// ground out as data: a SurfacePatch for each stretch of road, kerb, sand or
// grass (the level's whole ground is one big low-priority patch), each saying
// how it drives; a PlayArea for each level's fenced-in ground. A truck's
// GroundFollower reads the patches under its wheels at every fixed step and
// hands the blend to its VehicleController, so half the wheels on grass drive
// half like grass.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "driving/surface_response.hpp"
#include "engine/component.hpp"
#include "engine/liveness.hpp"

namespace convoy::driving {

/// A stretch of one kind of ground: a box on the ground plane at its object's pose.
class SurfacePatch : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "SurfacePatch";

    /// Whether the world point (x, z) lies on it, where its object stood when it was last placed.
    bool contains(const glm::vec2& point) const;
    /// Reads where its object stands now. Ground does not move: the followers place each patch
    /// again only when the scene's structure changes.
    void place();
    SurfaceResponse response() const { return {topSpeedScale, extraRollingDrag, gripScale}; }

    void awake() override;
    void onDestroy() override;

    // Scene fields
    std::string surface = "road";  ///< its name: road, kerb, grass, dirt, sand, ...
    glm::vec3 size{1.0f};          ///< full extents along the object's x and z
    glm::vec3 center{0.0f};        ///< offset from the object along its own x and z (a road's kerb)
    std::int32_t priority = 0;     ///< where patches overlap, the highest is the ground
    float topSpeedScale = 1.0f;
    float extraRollingDrag = 0.0f;
    float gripScale = 1.0f;
    bool rattles = false;  ///< kerbs: the wheels drum over it

private:
    glm::vec2 centre_{0.0f};
    glm::vec2 across_{1.0f, 0.0f};  // its own x on the ground
    glm::vec2 along_{0.0f, 1.0f};   // its own z on the ground
};

/// Every SurfacePatch of a world that has woken, for the followers to search.
class SurfaceRegistry {
public:
    void add(SurfacePatch& patch);
    void remove(const SurfacePatch& patch);
    /// The patches active in the hierarchy now, each placed where it stands.
    void collectActive(std::vector<const SurfacePatch*>& out) const;
    /// Bumped whenever a patch comes or goes.
    std::uint64_t version() const { return version_; }

    /// The world's registry, made the first time anybody asks.
    static SurfaceRegistry& of(engine::World& world);

private:
    struct Entry {
        SurfacePatch* patch;
        engine::LiveHandle live;
    };
    std::vector<Entry> patches_;
    std::uint64_t version_ = 0;
};

/// Reads the ground under a truck's wheels and sets its VehicleController's surface; a truck
/// faster than that ground allows is slowed toward its top speed there.
class GroundFollower : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "GroundFollower";
    /// Above the ground's top speed the truck slows by this many times the ground's extra rolling
    /// drag, whatever its pedals (the controller adds the drag itself only when coasting).
    static constexpr float kBogDown = 2.0f;

    /// The surface under the truck's centre ("" before the first fixed step).
    const std::string& surface() const { return surface_; }
    /// Whether a wheel is on a patch that rattles (a kerb) now.
    bool rattling() const { return rattling_; }
    /// The blend of what is under the four wheels, as last handed to the controller.
    const SurfaceResponse& response() const { return response_; }
    /// The ground at a world point: the highest-priority active patch holding it, or null.
    static const SurfacePatch* patchAt(const std::vector<const SurfacePatch*>& active,
                                       const glm::vec2& point);

    void fixedUpdate(double dt) override;

    // Scene fields
    float wheelBase = 4.4f;   ///< metres between the front and rear wheels
    float trackWidth = 2.2f;  ///< metres between the left and right wheels

private:
    std::vector<const SurfacePatch*> active_;
    std::uint64_t activeFor_ = ~std::uint64_t{0};   // the scene structure version active_ was gathered at
    std::uint64_t patchesFor_ = ~std::uint64_t{0};  // ... and the registry's
    std::string surface_;
    SurfaceResponse response_;
    bool rattling_ = false;
};

/// A level's playable ground: a box on the ground plane at its object's pose, fenced in.
class PlayArea : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "PlayArea";

    /// Whether the world point (x, z) lies inside it.
    bool contains(const glm::vec2& point) const;

    // Scene fields
    glm::vec3 size{1.0f};  ///< full extents along x and z
};

}  // namespace convoy::driving
