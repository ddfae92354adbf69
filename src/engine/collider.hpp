#pragma once
// Colliders on the ground plane: solid or trigger, with an enabled flag and a
// layer. A disabled, deactivated or destroyed collider leaves every overlap it
// had without an exit event.
//
// A collider is part of the nearest PhysicsBody on its object or an ancestor
// (several colliders make one compound body); with no body above it, it is a
// static collider. Two static colliders never pair: a trigger pair needs a body
// on at least one side. Changes (enabled, layer, isTrigger, size, moving the
// object) take effect at the next fixed step.

#include <cstdint>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/component.hpp"

class b2Body;
class b2Fixture;

namespace convoy::engine {

class PhysicsBody;

/// Where a collider lies on the ground plane now, after its object's pose and scale.
struct Footprint {
    enum class Kind { Box, Circle };
    Kind kind = Kind::Box;
    glm::vec2 centre{0.0f};       ///< world x, z
    float yaw = 0.0f;             ///< heading of the object about +y, radians
    glm::vec2 halfExtents{0.0f};  ///< box: half size along the object's x and z; circle: radius, radius
};

class Collider : public Component {
public:
    bool enabled() const { return enabledFlag; }
    void setEnabled(bool value) { enabledFlag = value; }
    bool isTrigger() const { return trigger; }

    /// Whether it is a shape in the simulation now.
    bool simulated() const { return fixture_ != nullptr; }
    /// The body this collider is part of: the nearest PhysicsBody on its object or above, or null.
    PhysicsBody* attachedBody() const;
    virtual Footprint footprint() const = 0;

    /// Outlines the collider (triggers and solids in different colours) for the debug view.
    void drawGuides(GuideDrawer& draw) override;
    void onDestroy() override;

    // Scene fields
    bool enabledFlag = true;
    bool trigger = false;
    std::int32_t layer = 0;
    glm::vec3 center{0.0f};  ///< offset from the object, x and z used
    /// How tall the solid thing it stands for is, from the ground up (metres); 0 when nobody
    /// said, counted as reaching any height. Physics is flat: only what asks about a point in
    /// space (a camera's eye inside a building) reads it.
    float height = 0.0f;
    /// Its object never moves (a building, a fence): with no body above it, the shape is built
    /// where the object stands and is looked at again only when the scene's structure changes (an
    /// object switched on or off, added, removed), so a level's hundreds of props cost nothing
    /// at a step. Moving its object or changing its enabled flag alone is not seen; switch the
    /// object instead. In event order it comes after every collider that is not stationary.
    bool stationary = false;

private:
    friend class PhysicsWorld;
    // The shape as built, in the frame of the body that carries it.
    struct Built {
        Footprint::Kind kind = Footprint::Kind::Box;
        glm::vec2 centre{0.0f};
        float angle = 0.0f;
        glm::vec2 halfExtents{0.0f};
        bool trigger = false;
        std::int32_t layer = 0;
    };
    b2Fixture* fixture_ = nullptr;
    b2Body* staticBody_ = nullptr;  // our own static body when no PhysicsBody carries it
    PhysicsBody* owner_ = nullptr;  // the PhysicsBody whose body carries the fixture
    Built built_;
    std::uint64_t syncMark_ = 0;
    std::size_t sceneOrder_ = 0;  // position among colliders at the last step, for event order
    // The world's structure version at which it was last found active in the hierarchy: only a
    // change of structure (an activation, a move in the tree) can switch it off.
    std::uint64_t activeAt_ = ~std::uint64_t{0};
    std::uint64_t fixedMark_ = 0;  // the match that last found it among the stationary colliders
    // attachedBody() as of physics' last walk of the tree under this collider's root: the answer
    // changes only with the tree, and asking anew is a type test of every component up the chain.
    PhysicsBody* walkedBody_ = nullptr;
};

class BoxCollider : public Collider {
public:
    static constexpr std::string_view kTypeName = "BoxCollider";
    Footprint footprint() const override;

    glm::vec3 size{1.0f};  ///< full extents, x and z used
};

class CircleCollider : public Collider {
public:
    static constexpr std::string_view kTypeName = "CircleCollider";
    Footprint footprint() const override;

    float radius = 0.5f;
};

}  // namespace convoy::engine
