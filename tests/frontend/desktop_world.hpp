#pragma once
// A small world to draw and press: ground, a road and a truck seen by a camera,
// and a UI with a pause button, a pause panel (hidden) with a resume button,
// and the four driving buttons and the steering wheel. The buttons call
// PauseProbe, which shows and hides the panel as the gameplay controller
// would and keeps every word it was sent.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "driving/driving_button.hpp"
#include "driving/driving_wheel.hpp"
#include "engine/shape.hpp"
#include "engine/ui.hpp"
#include "frontend/letterbox.hpp"
#include "frontend/overlay_model.hpp"
#include "frontend/overlay_screen.hpp"
#include "frontend/screenshot.hpp"
#include "support/game_world.hpp"

namespace convoy::testing {

class PauseProbe : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "PauseProbe";

    // Each word is recorded, but only the two below change anything. The panel and the pause
    // button swap places, so one of them is active at a time. Both refs must be set before either
    // word arrives.
    void GamePlayFunc(std::string word) {
        words.push_back(word);
        if (word == "PAUSEGAME") {
            panel->setActive(true);
            pauseButton->setActive(false);
        } else if (word == "RESUMEGAME") {
            panel->setActive(false);
            pauseButton->setActive(true);
        }
    }
    // Keeps one entry per call, so a test can tell a pause heard once from one repeated on every
    // frame.
    void onApplicationPause(bool paused) override { pauses.push_back(paused); }

    // Filled in by DesktopWorld's constructor once both objects exist.
    engine::Ref<engine::Object> panel;
    engine::Ref<engine::Object> pauseButton;
    std::vector<std::string> words;
    std::vector<bool> pauses;
};

// Colours chosen to be told apart from each other and from what the frontend draws itself.
inline const engine::Colour kGroundColour{0.20f, 0.55f, 0.25f, 1.0f};
inline const engine::Colour kRoadColour{0.35f, 0.35f, 0.38f, 1.0f};
inline const engine::Colour kTruckColour{0.85f, 0.20f, 0.15f, 1.0f};
inline const engine::Colour kPanelColour{0.45f, 0.10f, 0.60f, 1.0f};
inline const engine::Colour kPauseButtonColour{0.10f, 0.40f, 0.90f, 1.0f};
inline const engine::Colour kResumeButtonColour{0.95f, 0.60f, 0.05f, 1.0f};
// Left and Right share this colour, so a search of the whole image gives one box round both. Pass
// find a smaller rect to single one out.
inline const engine::Colour kLeftColour{0.05f, 0.75f, 0.75f, 1.0f};
// Shared by Gas and Brake, with the same effect on a search as the colour above.
inline const engine::Colour kGasColour{0.60f, 0.80f, 0.10f, 1.0f};
inline const engine::Colour kWheelColour{0.75f, 0.05f, 0.45f, 1.0f};

class DesktopWorld : public GameWorld {
public:
    DesktopWorld() {
        // The operation's name must match the one that button() puts in its bindings, as a click
        // finds the method by that string.
        world.registry().add<PauseProbe>("PauseProbe").op("GamePlayFunc", &PauseProbe::GamePlayFunc);

        // All three shapes lie at the origin with the same height, so their layers decide what
        // shows: the road over the ground and the truck over both.
        ground = &shape("Ground", kGroundColour, {200, 1, 200}, 0);
        road = &shape("Road", kRoadColour, {8, 1, 200}, 1);
        truck = &shape("Truck", kTruckColour, {2.5f, 1, 6}, 3);
        truck->label = "T1";
        engine::Object& cam = world.createObject("Camera");
        cam.transform().localPosition = {0, 30, 0};
        camera = &cam.addComponent<engine::Camera>();
        // 40 units fill the height of the view. In a 720 pixel high frame a unit is 18 pixels, so
        // the 2.5 by 6 truck covers 45 by 108.
        camera->viewHeight = 40.0f;

        canvas = &world.createObject("Canvas");
        // The alpha of 0 lets the canvas give its children a 1280 by 720 area to be placed in
        // without painting over the world.
        rect(*canvas, {0.5f, 0.5f}, {0, 0}, {1280, 720}, {0, 0, 0, 0});
        engine::Object& game = world.createObject("Game");
        // Must come before the first button, because button() copies this pointer into its
        // binding.
        probe = &game.addComponent<PauseProbe>();

        // The anchor is a fraction of the parent and the offset is in design pixels: 1 * 1280 - 70
        // = 1210 across and 0 * 720 + 70 = 70 down.
        pauseButton =
            &button("PauseButton", *canvas, {1, 0}, {-70, 70}, {100, 100}, kPauseButtonColour, "PAUSEGAME");
        panel = &world.createObject("PausePanel", canvas);
        rect(*panel, {0.5f, 0.5f}, {0, 0}, {600, 400}, kPanelColour);
        resumeButton = &button("ResumeButton", *panel, {0.5f, 1.0f}, {0, -60}, {240, 70}, kResumeButtonColour,
                               "RESUMEGAME");
        // The starting state is the one RESUMEGAME brings back: panel off, pause button on.
        panel->setActive(false);
        probe->panel = panel;
        probe->pauseButton = pauseButton;

        gas = &drive("Gas", {1, 1}, {-90, -90}, kGasColour, "gas");
        brake = &drive("Brake", {1, 1}, {-230, -90}, kGasColour, "brake");
        left = &drive("Left", {0, 1}, {90, -90}, kLeftColour, "left");
        right = &drive("Right", {0, 1}, {230, -90}, kLeftColour, "right");
        engine::Object& w = world.createObject("Wheel", canvas);
        // At x = 160 the wheel sits midway between Left at 90 and Right at 230, and with its width
        // of 240 it overlaps both.
        rect(w, {0, 1}, {160, -160}, {240, 240}, kWheelColour);
        wheel = &w.addComponent<driving::SteeringWheel>();
    }

    // Leaves the shape at its default position. The world owns the component behind the returned
    // reference, so a test may go on changing it.
    engine::Shape& shape(std::string name, const engine::Colour& colour, glm::vec3 size, int layer,
                         engine::Object* parent = nullptr) {
        auto& s = world.createObject(std::move(name), parent).addComponent<engine::Shape>();
        s.colour = colour;
        s.size = size;
        s.layer = layer;
        return s;
    }

    static engine::UIRect& rect(engine::Object& o, glm::vec2 anchor, glm::vec2 offset, glm::vec2 size,
                                const engine::Colour& colour) {
        auto& r = o.addComponent<engine::UIRect>();
        // The zero fills the third component, as the UI's fields take three and the callers here
        // give two.
        r.anchor = {anchor, 0};
        r.offset = {offset, 0};
        r.size = {size, 0};
        r.colour = colour;
        return r;
    }

    // Buttons a test adds later report to the same probe, so their words land in the same list in
    // the order of the clicks.
    engine::Object& button(std::string name, engine::Object& parent, glm::vec2 anchor, glm::vec2 offset,
                           glm::vec2 size, const engine::Colour& colour, std::string word) {
        engine::Object& o = world.createObject(std::move(name), &parent);
        rect(o, anchor, offset, size, colour);
        auto& b = o.addComponent<engine::Button>();
        b.onClick.push_back(
            engine::CommandBinding{engine::Ref<engine::Component>(probe), "GamePlayFunc", word});
        return o;
    }

    // Always a child of the canvas and 120 by 120, so its anchor is measured against the whole
    // design area.
    driving::DriveButton& drive(std::string name, glm::vec2 anchor, glm::vec2 offset,
                                const engine::Colour& colour, std::string action) {
        engine::Object& o = world.createObject(std::move(name), canvas);
        rect(o, anchor, offset, {120, 120}, colour);
        auto& d = o.addComponent<driving::DriveButton>();
        d.action = std::move(action);
        return d;
    }

    /// Where a design point is in a window of the given size.
    static glm::vec2 at(glm::vec2 design, int width = 1280, int height = 720) {
        return frontend::Letterbox(width, height).toWindow(design);
    }
    /// The design-pixel centre of an object's laid-out rect.
    glm::vec2 centreOf(const engine::Object& o) {
        const auto ui = frontend::layoutUi(world, frontend::drivingMode(world));
        const auto* e = ui.find(&o);
        return e ? e->bounds.centre() : glm::vec2(-1000, -1000);
    }

    /// The flat map instead of the 3D world: there every pixel of a shape has the shape's own colour,
    /// which is what the 2D checks here look for. The 3D world has its own tests.
    static frontend::RenderOptions flatMap() {
        frontend::RenderOptions options;
        options.view = frontend::WorldView::Map;
        return options;
    }
    frontend::Image render(int width = 1280, int height = 720,
                           const frontend::RenderOptions& options = flatMap()) {
        return frontend::renderToImage(world, overlay, width, height, options);
    }

    frontend::OverlayModel overlay;
    // Set once by the constructor and not cleared when a test destroys the object, so don't use
    // one after that.
    engine::Shape* ground = nullptr;
    engine::Shape* road = nullptr;
    engine::Shape* truck = nullptr;
    engine::Camera* camera = nullptr;
    engine::Object* canvas = nullptr;
    PauseProbe* probe = nullptr;
    engine::Object* pauseButton = nullptr;
    engine::Object* panel = nullptr;
    engine::Object* resumeButton = nullptr;
    driving::DriveButton* gas = nullptr;
    driving::DriveButton* brake = nullptr;
    driving::DriveButton* left = nullptr;
    driving::DriveButton* right = nullptr;
    driving::SteeringWheel* wheel = nullptr;
};

// --- Reading frames -----------------------------------------------------------------------------

struct PixelBox {
    int count = 0;
    // The maximum starts below the minimum to mark an empty box. As both ends are inclusive,
    // columns 10 to 14 are 5 wide.
    int minX = 0, minY = 0, maxX = -1, maxY = -1;  // inclusive
    int width() const { return count ? maxX - minX + 1 : 0; }
    int height() const { return count ? maxY - minY + 1 : 0; }
    // Gives the middle in pixel indices: columns 10 to 13 have their centre at 11.5. An empty box
    // gives (-0.5, -0.5), so check count first.
    glm::vec2 centre() const { return {(minX + maxX) * 0.5f, (minY + maxY) * 0.5f}; }
};

inline bool near(std::uint32_t pixel, const engine::Colour& colour, int tolerance = 3) {
    const std::uint32_t want = frontend::packOpaque(colour);
    for (int shift = 8; shift <= 24; shift += 8) {
        const int a = static_cast<int>((pixel >> shift) & 0xFFu),
                  b = static_cast<int>((want >> shift) & 0xFFu);
        if (std::abs(a - b) > tolerance) return false;
    }
    return true;
}

/// Every pixel of `colour` in the image (or in the window rect given).
inline PixelBox find(const frontend::Image& image, const engine::Colour& colour,
                     std::optional<frontend::Rect> within = std::nullopt, int tolerance = 3) {
    PixelBox box;
    const frontend::Rect r = within.value_or(
        frontend::Rect{0, 0, static_cast<float>(image.width), static_cast<float>(image.height)});
    const int x0 = std::max(0, static_cast<int>(r.x)), y0 = std::max(0, static_cast<int>(r.y));
    const int x1 = std::min(image.width, static_cast<int>(r.right())),
              y1 = std::min(image.height, static_cast<int>(r.bottom()));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (!near(image.pixel(x, y), colour, tolerance)) continue;
            if (box.count == 0) box.minX = box.maxX = x, box.minY = box.maxY = y;
            box.minX = std::min(box.minX, x), box.maxX = std::max(box.maxX, x);
            box.minY = std::min(box.minY, y), box.maxY = std::max(box.maxY, y);
            ++box.count;
        }
    }
    return box;
}

}  // namespace convoy::testing
