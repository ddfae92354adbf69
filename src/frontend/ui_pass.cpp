#include "frontend/ui_pass.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "frontend/canvas.hpp"

namespace convoy::frontend {

namespace {

const engine::Colour kFocusColour{1.0f, 0.85f, 0.2f, 1.0f};
const engine::Colour kGlyphColour{1.0f, 1.0f, 1.0f, 0.9f};
const engine::Colour kWheelColour{0.25f, 0.25f, 0.28f, 0.9f};

void drawArrow(Canvas& canvas, const Rect& r, DriveAction action, const engine::Colour& colour) {
    const glm::vec2 c = r.centre();
    const float s = std::min(r.w, r.h) * 0.28f;
    glm::vec2 tip, a, b;
    switch (action) {
        case DriveAction::Gas:
            tip = {c.x, c.y - s}, a = {c.x - s, c.y + s}, b = {c.x + s, c.y + s};
            break;
        case DriveAction::Brake:
            tip = {c.x, c.y + s}, a = {c.x + s, c.y - s}, b = {c.x - s, c.y - s};
            break;
        case DriveAction::Left:
            tip = {c.x - s, c.y}, a = {c.x + s, c.y + s}, b = {c.x + s, c.y - s};
            break;
        case DriveAction::Right:
            tip = {c.x + s, c.y}, a = {c.x - s, c.y - s}, b = {c.x - s, c.y + s};
            break;
        case DriveAction::None:
            return;
    }
    const glm::vec2 corners[3] = {tip, a, b};
    canvas.fillPolygon(corners, colour);
}

void drawWheel(Canvas& canvas, const Rect& r, float angle, const engine::Colour& base) {
    const glm::vec2 c = r.centre();
    const float radius = std::min(r.w, r.h) * 0.5f;
    const engine::Colour colour = base.a > 0.0f ? base : kWheelColour;
    canvas.ring(c, radius, radius * 0.18f, colour);
    // Three spokes at 90, 210 and 330 degrees from the top, turned with the wheel (clockwise positive).
    for (float spoke : {180.0f, 300.0f, 60.0f}) {
        const float a = (spoke + angle) * std::numbers::pi_v<float> / 180.0f;
        const glm::vec2 d{std::sin(a), -std::cos(a)};
        canvas.line(c, c + d * (radius * 0.85f), radius * 0.12f, colour);
    }
    canvas.fillCircle(c, radius * 0.2f, shade(colour, 1.3f));
    // A mark at the top of the rim shows the turn even when the spokes look alike.
    const float a = angle * std::numbers::pi_v<float> / 180.0f;
    canvas.fillCircle(c + glm::vec2(std::sin(a), -std::cos(a)) * (radius * 0.91f), radius * 0.09f,
                      kFocusColour);
}

// Filled from the left over the rect's own colour, with a thin rim so an empty bar still shows.
void drawMeter(Canvas& canvas, const Rect& r, float value, const engine::Colour& fill, float scale) {
    const float share = std::clamp(value, 0.0f, 1.0f);
    if (share > 0.0f) canvas.fillRect(Rect{r.x, r.y, r.w * share, r.h}, fill);
    canvas.outlineRect(r, fade(fill, 0.6f), 1.5f * scale);
}

// Five points as ten triangles about the centre: the canvas fills only convex shapes.
void drawStar(Canvas& canvas, glm::vec2 c, float outer, const engine::Colour& colour) {
    const float inner = outer * 0.45f;
    glm::vec2 points[10];
    for (int i = 0; i < 10; ++i) {
        const float a = static_cast<float>(i) * std::numbers::pi_v<float> / 5.0f;
        const float radius = i % 2 == 0 ? outer : inner;
        points[i] = c + glm::vec2(std::sin(a), -std::cos(a)) * radius;
    }
    for (int i = 0; i < 10; ++i) {
        const glm::vec2 corners[3] = {c, points[i], points[(i + 1) % 10]};
        canvas.fillPolygon(corners, colour);
    }
}

// Earned stars are solid; the others are hollow (a dark star inside a thin one), so the
// count reads without telling colours apart.
void drawStars(Canvas& canvas, const Rect& r, int stars, int starCount, const engine::Colour& colour) {
    const int count = std::clamp(starCount, 1, 10);
    const float cell = std::min(r.w / static_cast<float>(count), r.h);
    const float outer = cell * 0.46f;
    const float left = r.centre().x - cell * static_cast<float>(count) * 0.5f;
    for (int i = 0; i < count; ++i) {
        const glm::vec2 c{left + cell * (static_cast<float>(i) + 0.5f), r.centre().y + outer * 0.08f};
        drawStar(canvas, c, outer, colour);
        if (i >= stars) drawStar(canvas, c, outer * 0.62f, engine::Colour{0.08f, 0.08f, 0.08f, 0.95f});
    }
}

// A padlock: a squared shackle over a body with a keyhole slot.
void drawLock(Canvas& canvas, const Rect& r, const engine::Colour& colour) {
    const float s = std::min(r.w, r.h);
    const glm::vec2 c = r.centre();
    const float bar = s * 0.1f;
    const Rect body{c.x - s * 0.36f, c.y - s * 0.05f, s * 0.72f, s * 0.5f};
    const Rect shackle{c.x - s * 0.24f, c.y - s * 0.42f, s * 0.48f, s * 0.4f};
    canvas.fillRect(Rect{shackle.x, shackle.y, shackle.w, bar}, colour);
    canvas.fillRect(Rect{shackle.x, shackle.y, bar, shackle.h}, colour);
    canvas.fillRect(Rect{shackle.right() - bar, shackle.y, bar, shackle.h}, colour);
    canvas.fillRect(body, colour);
    canvas.fillRect(Rect{c.x - s * 0.05f, body.y + body.h * 0.25f, s * 0.1f, body.h * 0.45f},
                    engine::Colour{0.1f, 0.1f, 0.1f, 1.0f});
}

}  // namespace

void drawUi(Canvas& canvas, const UiLayout& layout, const Letterbox& letterbox, const UiState& state,
            std::vector<bool>& dimmed) {
    dimmed.assign(layout.elements.size(), false);
    for (std::size_t i = 0; i < layout.elements.size(); ++i) {
        const UiElement& e = layout.elements[i];
        const bool locked = e.role == UiRole::Button && !e.pressable;
        dimmed[i] = locked || (e.parent >= 0 && dimmed[static_cast<std::size_t>(e.parent)]);

        const Rect r = letterbox.toWindow(e.bounds);
        engine::Colour colour = e.colour;
        const bool pressed =
            std::find(state.pressed.begin(), state.pressed.end(), e.object) != state.pressed.end() ||
            (e.role == UiRole::Drive && e.held);
        if (pressed) colour = shade(colour, 1.35f);
        if (dimmed[i]) colour = fade(shade(colour, kDimShade), kDimFade);

        if (e.role == UiRole::Wheel) {
            drawWheel(canvas, r, e.wheelAngle, colour);
        } else {
            canvas.fillRect(r, colour);
            if (e.role == UiRole::Button || e.role == UiRole::Drive) {
                canvas.outlineRect(r, fade(shade(colour, 1.6f), 0.9f), 2.0f * letterbox.scale());
            }
            if (e.hasMeter) drawMeter(canvas, r, e.meterValue, e.meterFill, letterbox.scale());
            if (e.stars >= 0) drawStars(canvas, r, e.stars, e.starCount, e.starColour);
            if (e.lock) drawLock(canvas, r, dimmed[i] ? fade(e.lockColour, kDimFade) : e.lockColour);
            if (e.role == UiRole::Drive && !e.hasLabel) {
                drawArrow(canvas, r, e.action, dimmed[i] ? fade(kGlyphColour, 0.4f) : kGlyphColour);
            }
        }
        if (e.hasLabel) {
            engine::Colour text = e.textColour;
            if (dimmed[i]) text = fade(shade(text, 0.7f), kDimFade);
            const int px = std::max(
                1, static_cast<int>(std::lround(static_cast<float>(e.fontSize) * letterbox.scale())));
            canvas.text(layout.textOf(e), r.centre(), px, text);
        }
        if (e.object == state.focused) canvas.outlineRect(r, kFocusColour, 4.0f * letterbox.scale());
    }
}

}  // namespace convoy::frontend
