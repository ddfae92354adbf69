#pragma once
// How an object looks from above: a coloured box or circle with an optional
// label. The world has no meshes; roads, buildings, water, trucks, soldiers and
// markers are all shapes, drawn in scene order by the frontend.

#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/colour.hpp"
#include "engine/component.hpp"

namespace convoy::engine {

class Shape : public Component {
public:
    static constexpr std::string_view kTypeName = "Shape";

    std::string kind = "box";  ///< "box" or "circle"
    glm::vec3 size{1.0f};      ///< box: full extents x and z; circle: diameter in x
    Colour colour{0.6f, 0.6f, 0.6f, 1.0f};
    std::string label;       ///< drawn on top, when not empty
    std::int32_t layer = 0;  ///< draw order: higher on top (ground 0, roads 1, props 2, vehicles 3)
    std::string cue;         ///< its role for colour-blind-safe cues (engine/cues.hpp); "" for none
    /// The label in the player's language (the world's TextCatalogue).
    std::string_view displayLabel() const;
};

}  // namespace convoy::engine
