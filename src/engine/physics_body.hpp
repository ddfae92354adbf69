#pragma once
// A rigid body on the ground plane. Kinematic (frozen): it stops responding to
// forces and stays where it is; cleared, it is under physics again.
//
// The body exists in the simulation while its object is active in the hierarchy;
// it is made at the first fixed step that finds it so and removed at the first
// one that does not. Until then the motion calls below keep what they are given
// (velocities) or do nothing (forces, impulses).
//
// Motion is on the ground plane: vectors are world (x, z), y is ignored on the
// way in and 0 on the way out. Turning is about +y in radians per second, a
// positive rate turning the object's +z toward +x (see physics_world.hpp).

#include <cstdint>
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/component.hpp"

class b2Body;

namespace convoy::engine {

/// A solid hit a body took: what the effects that answer it (sound, camera shake, sparks, a buzz)
/// need to know. `count` grows by one with every hit, so a reader can tell a new hit from the last.
struct Impact {
    float speed = 0.0f;  ///< closing speed along the contact normal, m/s
    glm::vec3 point{0.0f};
    std::uint64_t count = 0;
};

class PhysicsBody : public Component {
public:
    static constexpr std::string_view kTypeName = "PhysicsBody";

    /// The last solid hit; `count` 0 while it has never hit anything.
    const Impact& lastImpact() const { return impact_; }
    /// Records a hit (the physics world calls it when a solid contact begins).
    void noteImpact(float speed, const glm::vec3& point) {
        impact_.speed = speed;
        impact_.point = point;
        ++impact_.count;
    }

    bool isKinematic() const { return kinematic; }
    /// True: kinematic with zero velocities, staying where it is. False: dynamic again, under forces.
    void setKinematic(bool value);

    /// Whether the body is in the simulation now.
    bool simulated() const { return body_ != nullptr; }

    glm::vec3 linearVelocity() const;
    void setLinearVelocity(const glm::vec3& velocity);
    /// Turn rate about +y, radians per second.
    float angularVelocity() const;
    void setAngularVelocity(float radiansPerSecond);

    /// A force in newtons at a world point, for the coming step only; ignored while kinematic.
    void applyForce(const glm::vec3& force, const glm::vec3& worldPoint);
    void applyForceAtCenter(const glm::vec3& force);
    /// A change of momentum in newton-seconds at a world point, at once; ignored while kinematic.
    void applyImpulse(const glm::vec3& impulse, const glm::vec3& worldPoint);
    void applyImpulseAtCenter(const glm::vec3& impulse);

    /// World centre of mass (the object's position while the body is not simulated).
    glm::vec3 worldCenterOfMass() const;
    /// The mass the solver uses: the `mass` field, whatever the colliders' areas.
    float simulatedMass() const;

    /// Moves the object and its body at once (a teleport), keeping velocities. y is kept on the object.
    void setPosition(const glm::vec3& world);
    /// Turns the object and its body at once to a heading about +y, in radians.
    void setYaw(float radians);

    void onDestroy() override;

    // Scene fields
    bool kinematic = false;
    float mass = 1.0f;
    float linearDamping = 0.0f;
    float angularDamping = 0.0f;
    bool fixedRotation = false;

private:
    friend class PhysicsWorld;
    // Gives the body the `mass` field's mass, with inertia from its colliders' shapes.
    void applyMass();
    void applyType();

    b2Body* body_ = nullptr;
    // Ground pose (x, z, yaw) of the object when physics last read or wrote it: a
    // difference at the next step means a script moved it.
    glm::vec3 syncedPose_{0.0f};
    // Body pose (x, y, angle) after the last push or write-back: a difference
    // after a step means the solver moved it.
    glm::vec3 bodyPose_{0.0f};
    glm::vec3 pendingVelocity_{0.0f};
    float pendingAngularVelocity_ = 0.0f;
    Impact impact_;
    bool massDirty_ = true;
    std::uint64_t syncMark_ = 0;
};

}  // namespace convoy::engine
