#pragma once
// Physics on the ground plane (x, z): fixed steps of 1/60 s of scaled time from
// an accumulator, so it behaves the same at any frame rate, slows with the time
// scale and does not step at all at scale 0. After each step the trigger
// overlaps are compared with the previous step's and entries and exits go to the
// components of both objects of each pair.
//
// The mapping to the solver: world (x, z) is the solver's (x, y), and an
// object's heading (yaw about +y, 0 looking along +z, positive turning +z toward
// +x) of θ is the body angle -θ. A box's size.x and size.z run along the
// object's own x and z. Bodies and shapes follow the scene: they are made,
// rebuilt and removed at each fixed step to match what is active, enabled and
// where scripts put it.
//
// One fixed step:
//   1. match bodies and shapes to the scene (scripts may have moved, switched
//      or frozen things since the last step)
//   2. fixedUpdate on every started component of an active object
//   3. match again (fixedUpdate may have done the same)
//   4. solve, and write dynamic bodies' poses back to their objects
//   5. find the trigger overlaps and dispatch exits, then entries
//
// A solid contact that begins with the shapes closing on each other is a hit:
// each PhysicsBody of the pair notes it (noteImpact), for the effects that
// answer it. Against static colliders the solver sweeps a fast body through the
// step, so a truck at top speed cannot pass through a thin fence between steps.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>

namespace convoy::engine {

class World;
class Collider;
class PhysicsBody;

/// Heading about +y, in radians, of a rotation's +z on the ground plane.
float groundYaw(const glm::quat& rotation);

class PhysicsWorld {
public:
    static constexpr double kFixedStep = 1.0 / 60.0;
    /// One frame runs at most this many fixed steps: one second of scaled time.
    static constexpr int kMaxStepsPerFrame = 60;
    static constexpr int kLayers = 32;

    explicit PhysicsWorld(World& world);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// Adds scaled time and runs the fixed steps it pays for.
    void step(double scaledSeconds);
    std::uint64_t stepsTaken() const;

    /// The layer matrix: whether colliders on layers a and b meet (solid and trigger alike).
    void setLayersMeet(int a, int b, bool meet);
    bool layersMeet(int a, int b) const;

    // --- Queries (tests, tools, the debug view) ---------------------------------
    /// Whether a and b form a pair of the current overlap set (either way round).
    bool overlapping(const Collider& a, const Collider& b) const;
    /// The colliders paired with `collider` in the current overlap set, in pair order.
    std::vector<Collider*> overlapsOf(const Collider& collider) const;
    std::size_t overlapCount() const;
    /// Whether the solver has a touching solid contact between a and b now.
    bool touching(const Collider& a, const Collider& b) const;

    /// What a ray on the ground plane met first.
    struct RayHit {
        Collider* collider = nullptr;
        glm::vec2 point{0.0f};   ///< world x, z
        glm::vec2 normal{0.0f};  ///< of the surface it met, pointing back along the ray
        float fraction = 1.0f;   ///< of the way from the ray's start to its end
    };
    /// The first static solid collider (a solid with no body: a building, a wall, a tree) that the
    /// segment from `from` to `to` (world x, z) crosses. One the segment starts inside is not seen.
    /// Only what is in the simulation counts: what the last fixed step built.
    std::optional<RayHit> rayCastStatic(glm::vec2 from, glm::vec2 to) const;
    /// A static solid collider whose shape holds the point (world x, z), or null.
    Collider* staticSolidAt(glm::vec2 point) const;
    /// How far a body's solid shapes sink into a static solid collider they meet (layers
    /// permitting), whatever the body's type: a frozen truck put down inside a building counts.
    struct Penetration {
        float depth = 0.0f;               ///< metres, 0 when it overlaps nothing
        const Collider* other = nullptr;  ///< the static collider it sinks deepest into
        glm::vec2 point{0.0f};            ///< world (x, z) of the deepest point
    };
    Penetration deepestPenetration(const PhysicsBody& body) const;
    /// The static solid colliders whose footprint holds the world point (x, z), in scene order.
    std::vector<const Collider*> staticSolidsAt(const glm::vec2& point) const;

    // Used by PhysicsBody and Collider as they go.
    void forget(PhysicsBody& body);
    void forget(Collider& collider);

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    void fixedStep();

    World& world_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace convoy::engine
