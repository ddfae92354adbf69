#pragma once
// The user interface over the world: every laid-out rect in draw order, its
// colour filled (a rect with alpha is how fades and dimmers are made), buttons
// with a rim, dimmed with everything on them while not pressable, brighter
// while pressed or held, ringed while focused; labels centred in their rect;
// the driving buttons with an arrow when they carry no label; the steering
// wheel turned by its angle.

#include <vector>

#include "frontend/letterbox.hpp"
#include "frontend/ui_layout.hpp"

namespace convoy::frontend {

class Canvas;

/// What the input side knows about the UI that changes its look.
struct UiState {
    const engine::Object* focused = nullptr;
    std::vector<const engine::Object*> pressed;  ///< buttons a pointer is down on
};

/// Draws `layout`; `dimmed` is scratch space kept by the caller so a frame allocates nothing.
void drawUi(Canvas& canvas, const UiLayout& layout, const Letterbox& letterbox, const UiState& state,
            std::vector<bool>& dimmed);
inline void drawUi(Canvas& canvas, const UiLayout& layout, const Letterbox& letterbox, const UiState& state) {
    std::vector<bool> dimmed;
    drawUi(canvas, layout, letterbox, state, dimmed);
}

/// How much darker and more see-through a button that cannot be pressed is drawn.
inline constexpr float kDimShade = 0.45f;
inline constexpr float kDimFade = 0.75f;

}  // namespace convoy::frontend
