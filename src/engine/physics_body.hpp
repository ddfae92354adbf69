#pragma once
// A rigid body on the ground plane. Kinematic (frozen): it stops responding to
// forces and stays where it is; cleared, it is under physics again.

#include <glm/vec2.hpp>
#include <string_view>

#include "engine/component.hpp"

namespace convoy::engine {

class PhysicsBody : public Component {
public:
    static constexpr std::string_view kTypeName = "PhysicsBody";

    bool isKinematic() const { return kinematic; }
    void setKinematic(bool value) { kinematic = value; }

    // Scene fields
    bool kinematic = false;
    float mass = 1.0f;
    float linearDamping = 0.0f;
    float angularDamping = 0.0f;
    bool fixedRotation = false;
};

}  // namespace convoy::engine
