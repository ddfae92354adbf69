#pragma once
// Where the 1280x720 design area sits in a window of any size: as large as
// fits, centred, with bars on the two sides it does not fill. Everything the
// game lays out (the world view, panels, buttons, ad overlays) goes through it,
// and pointer positions come back through it.

#include <glm/vec2.hpp>

#include "frontend/rect.hpp"

namespace convoy::frontend {

class Letterbox {
public:
    Letterbox() : Letterbox(1280, 720) {}
    Letterbox(int windowWidth, int windowHeight);

    int windowWidth() const { return windowWidth_; }
    int windowHeight() const { return windowHeight_; }
    float scale() const { return scale_; }  ///< window pixels per design pixel
    /// The design area in window pixels.
    const Rect& area() const { return area_; }

    glm::vec2 toWindow(glm::vec2 design) const;
    Rect toWindow(const Rect& design) const;
    glm::vec2 toDesign(glm::vec2 window) const;

private:
    int windowWidth_;
    int windowHeight_;
    float scale_;
    Rect area_;
};

}  // namespace convoy::frontend
