#pragma once
// The spinner: turns its object at a constant rate about the object's own axes,
// in scaled game time, so it stands still while the game is stopped.

#include <string_view>

#include <glm/vec3.hpp>

#include "engine/component.hpp"

namespace convoy::game {

class rot : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "rot";

    void update() override;

    // Scene fields.
    glm::vec3 RotateAmount{0.0f};  ///< degrees per second about the object's own x, y and z
};

}  // namespace convoy::game
