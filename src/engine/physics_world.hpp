#pragma once
// Physics on the ground plane (x, z): fixed steps of 1/60 s of scaled time from
// an accumulator, so it behaves the same at any frame rate, slows with the time
// scale and does not step at all at scale 0. After each step the trigger
// overlaps are compared with the previous step's and entries and exits go to the
// components of both objects of each pair.

#include <memory>

namespace convoy::engine {

class World;

class PhysicsWorld {
public:
    static constexpr double kFixedStep = 1.0 / 60.0;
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

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    World& world_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace convoy::engine
