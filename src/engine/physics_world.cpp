#include "engine/physics_world.hpp"

#include <array>
#include <bitset>
#include <cstdint>

#include "engine/world.hpp"

namespace convoy::engine {

struct PhysicsWorld::Impl {
    double accumulator = 0.0;
    std::uint64_t steps = 0;
    std::array<std::bitset<kLayers>, kLayers> meets;
    Impl() {
        for (auto& row : meets) row.set();
    }
};

PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::step(double scaledSeconds) {
    if (scaledSeconds <= 0.0) return;
    impl_->accumulator += scaledSeconds;
    while (impl_->accumulator + 1e-9 >= kFixedStep) {
        impl_->accumulator -= kFixedStep;
        ++impl_->steps;
    }
    (void)world_;
}

std::uint64_t PhysicsWorld::stepsTaken() const { return impl_->steps; }

void PhysicsWorld::setLayersMeet(int a, int b, bool meet) {
    if (a < 0 || b < 0 || a >= kLayers || b >= kLayers) return;
    impl_->meets[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] = meet;
    impl_->meets[static_cast<std::size_t>(b)][static_cast<std::size_t>(a)] = meet;
}

bool PhysicsWorld::layersMeet(int a, int b) const {
    if (a < 0 || b < 0 || a >= kLayers || b >= kLayers) return false;
    return impl_->meets[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)];
}

}  // namespace convoy::engine
