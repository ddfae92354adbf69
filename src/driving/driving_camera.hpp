#pragma once
// The driving camera: follows its target from above, a little ahead of where
// the target is going, easing toward it rather than jumping. A Camera on the
// same object is what the screen shows; this only moves it. Its x and z follow
// the target, its y is `height` (how far it looks down from).

#include <string_view>

#include <glm/vec3.hpp>

#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/ref.hpp"

namespace convoy::driving {

class DrivingCamera : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "DrivingCamera";

    /// Where it wants to be now: over the target, led by its velocity.
    glm::vec3 aim() const;
    /// Goes straight to its aim, without easing (a level start, a truck put back on the road).
    void snap();

    void start() override;
    void update() override;

    // Scene fields
    engine::Ref<engine::Object> target;
    float height = 30.0f;     ///< the camera's y
    float lookAhead = 0.6f;   ///< seconds of the target's velocity to lead by
    float smoothing = 0.25f;  ///< seconds to close about two thirds of the gap; 0 follows exactly
    glm::vec3 offset{0.0f};   ///< added to the target's position, x and z used

private:
    glm::vec3 lastTarget_{0.0f};
    bool haveLast_ = false;
};

}  // namespace convoy::driving
