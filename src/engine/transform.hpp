#pragma once
// An object's pose relative to its parent. Physics uses the ground plane (x, z);
// y is height, and for a camera it is how far it looks down from.

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace convoy::engine {

class Object;

class Transform {
public:
    explicit Transform(Object& owner) : owner_(owner) {}

    // Local pose, relative to the parent (or the world for a root).
    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};

    glm::mat4 localMatrix() const;
    glm::mat4 worldMatrix() const;

    glm::vec3 position() const;  ///< world position
    void setPosition(const glm::vec3& world);
    glm::quat rotation() const;  ///< world orientation
    void setRotation(const glm::quat& world);

    /// Turns by Euler angles in degrees about the object's own axes (after its
    /// current orientation, not about the world axes). Combined as z, then x, then y.
    void rotateLocalEuler(const glm::vec3& degrees);

    glm::vec3 forward() const;  ///< world +z of this object
    glm::vec3 right() const;    ///< world +x of this object

private:
    Object& owner_;
};

}  // namespace convoy::engine
