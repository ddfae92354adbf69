#pragma once
// Debug and editor guides that components draw (paths, trigger volumes).

#include <glm/vec3.hpp>

#include "engine/colour.hpp"

namespace convoy::engine {

class GuideDrawer {
public:
    virtual ~GuideDrawer() = default;
    virtual void setColour(const Colour& colour) = 0;
    virtual void line(const glm::vec3& from, const glm::vec3& to) = 0;
    virtual void wireSphere(const glm::vec3& centre, float radius) = 0;
};

}  // namespace convoy::engine
