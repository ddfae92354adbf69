#pragma once
// Colliders on the ground plane: solid or trigger, with an enabled flag and a
// layer. A disabled, deactivated or destroyed collider leaves every overlap it
// had without an exit event.

#include <glm/vec3.hpp>
#include <string_view>

#include "engine/component.hpp"

namespace convoy::engine {

class Collider : public Component {
public:
    bool enabled() const { return enabledFlag; }
    void setEnabled(bool value) { enabledFlag = value; }
    bool isTrigger() const { return trigger; }

    // Scene fields
    bool enabledFlag = true;
    bool trigger = false;
    std::int32_t layer = 0;
    glm::vec3 center{0.0f};  ///< offset from the object, x and z used
};

class BoxCollider : public Collider {
public:
    static constexpr std::string_view kTypeName = "BoxCollider";
    glm::vec3 size{1.0f};  ///< full extents, x and z used
};

class CircleCollider : public Collider {
public:
    static constexpr std::string_view kTypeName = "CircleCollider";
    float radius = 0.5f;
};

}  // namespace convoy::engine
