/*
 * Converts between the local pose an object stores and its world pose by recursing through the
 * parents on every call. Nothing is cached, so a parent's move shows at the next read. Matrices
 * carry scale; the rotation path multiplies quaternions alone and leaves it out.
 */
#include "engine/transform.hpp"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/object.hpp"

namespace convoy::engine {

glm::mat4 Transform::localMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition);
    m *= glm::mat4_cast(localRotation);
    return glm::scale(m, localScale);
}

glm::mat4 Transform::worldMatrix() const {
    const Object* parent = owner_.parent();
    return parent ? parent->transform().worldMatrix() * localMatrix() : localMatrix();
}

glm::vec3 Transform::position() const {
    const Object* parent = owner_.parent();
    if (!parent) return localPosition;
    return glm::vec3(parent->transform().worldMatrix() * glm::vec4(localPosition, 1.0f));
}

void Transform::setPosition(const glm::vec3& world) {
    const Object* parent = owner_.parent();
    if (!parent) {
        localPosition = world;
        return;
    }
    // With a parent at (10, 0, 0) and scale 2, world (14, 0, 0) is stored as (2, 0, 0). A zero
    // scale in an ancestor leaves no inverse.
    localPosition = glm::vec3(glm::inverse(parent->transform().worldMatrix()) * glm::vec4(world, 1.0f));
}

glm::quat Transform::rotation() const {
    const Object* parent = owner_.parent();
    return parent ? parent->transform().rotation() * localRotation : localRotation;
}

void Transform::setRotation(const glm::quat& world) {
    const Object* parent = owner_.parent();
    // World is parent times local, so the parent's inverse must stand on the left.
    localRotation = parent ? glm::inverse(parent->transform().rotation()) * world : world;
}

void Transform::rotateLocalEuler(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    // Multiplying on the right turns about the object's own axes; normalizing keeps rounding from
    // building up over repeated turns.
    localRotation = glm::normalize(localRotation * (qy * qx * qz));
}

glm::vec3 Transform::forward() const {
    return rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Transform::right() const {
    return rotation() * glm::vec3(1, 0, 0);
}

}  // namespace convoy::engine
