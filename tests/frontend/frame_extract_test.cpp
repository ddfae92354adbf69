// The frame extract: the passes and the pointer's hit-testing work from an
// extract made by hand, with no world; and the one walk that makes an extract
// from a world gives each pass what its own walk of the tree used to.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "desktop_world.hpp"
#include "driving/driving_input.hpp"
#include "engine/shape.hpp"
#include "frontend/frame_extract.hpp"
#include "frontend/gl/gl.hpp"
#include "frontend/headless_gl.hpp"
#include "frontend/mini_map.hpp"
#include "frontend/overlay_model.hpp"
#include "frontend/overlay_screen.hpp"
#include "frontend/renderer.hpp"
#include "frontend/ui_layout.hpp"
#include "frontend/ui_pass.hpp"
#include "models/scene_models.hpp"

namespace convoy::frontend {
namespace {

// --- UI hit-testing on a layout made by hand --------------------------------------------------

UiElement panel(Rect bounds, float alpha, int parent = -1) {
    UiElement e;
    e.bounds = bounds;
    e.hasRect = true;
    e.colour = {0.2f, 0.2f, 0.2f, alpha};
    e.parent = parent;
    return e;
}

UiElement control(Rect bounds, UiRole role, int parent = -1) {
    UiElement e = panel(bounds, 1.0f, parent);
    e.role = role;
    return e;
}

UiElement label(int parent, Rect bounds) {
    UiElement e;
    e.bounds = bounds;
    e.parent = parent;
    e.hasLabel = true;
    return e;
}

// A see-through root, a button with a label across it, a dimmer that takes no pointer, a small
// button, and a panel drawn over a third button.
UiLayout screen() {
    UiLayout ui;
    ui.elements.push_back(panel({0, 0, 1280, 720}, 0.0f));                   // 0 root
    ui.elements.push_back(control({100, 100, 200, 80}, UiRole::Button, 0));  // 1
    ui.elements.push_back(label(1, {100, 100, 200, 80}));                    // 2 its label
    ui.elements.push_back(control({600, 100, 30, 30}, UiRole::Button, 0));   // 3 small
    ui.elements.push_back(control({900, 400, 200, 200}, UiRole::Drive, 0));  // 4 covered
    ui.elements.push_back(panel({850, 350, 300, 300}, 0.9f, 0));             // 5 over it
    ui.elements.push_back(panel({0, 600, 1280, 120}, 0.0f, 0));              // 6 alpha 0
    ui.elements.push_back(control({10, 610, 100, 100}, UiRole::Wheel, 6));   // 7 under 6
    return ui;
}

struct HitCase {
    const char* what;
    glm::vec2 at;
    int topmost;  ///< -1: none
    int control;  ///< -1: none
};

TEST(HandMadeUi, APointerReachesTheControlUnderItThroughLabelsButNotThroughPanels) {
    const UiLayout ui = screen();
    const HitCase cases[] = {
        {"on the label, which takes no pointer", {150, 120}, 1, 1},
        {"on the small button", {610, 110}, 3, 3},
        {"on the panel over the drive button", {1000, 500}, 5, -1},
        {"on bare ground: the see-through root takes no pointer", {500, 400}, -1, -1},
        {"on the wheel under a see-through strip", {50, 650}, 7, 7},
        {"on the strip beside the wheel", {600, 650}, -1, -1},
    };
    for (const HitCase& c : cases) {
        const UiElement* top = ui.topmostAt(c.at);
        const UiElement* hit = ui.controlAt(c.at);
        EXPECT_EQ(top ? top - ui.elements.data() : -1, c.topmost) << c.what;
        EXPECT_EQ(hit ? hit - ui.elements.data() : -1, c.control) << c.what;
    }
}

TEST(HandMadeUi, AFingerReachesANearbySmallControlButNotOneUnderAPanel) {
    const UiLayout ui = screen();
    const UiElement* small = &ui.elements[3];
    // The 30 px button grown to 60: a finger 12 px off its right edge still reaches it, 20 px does not.
    EXPECT_EQ(ui.controlWithin({642, 115}, 60.0f), small);
    EXPECT_EQ(ui.controlWithin({650, 115}, 60.0f), nullptr);
    // Beside the covered drive button, inside its reach, the panel over it keeps the finger off.
    EXPECT_EQ(ui.controlWithin({1160, 500}, 400.0f), nullptr);
}

TEST(HandMadeUi, DrivingControlsAreTheDriveButtonsAndTheWheel) {
    UiLayout ui = screen();
    EXPECT_TRUE(ui.drivingControlsShown());
    std::erase_if(ui.elements, [](const UiElement& e) { return e.role != UiRole::Button; });
    EXPECT_FALSE(ui.drivingControlsShown());
}

// --- The mini-map's objective mark ---------------------------------------------------------

struct MarkCase {
    const char* what;
    glm::vec2 objective;  ///< window pixels
    bool onMap;
    glm::vec2 at;
    glm::vec2 direction;
};

TEST(MiniMapMarks, TheObjectiveIsARingOnTheMapOrAnArrowOnItsEdgeTowardIt) {
    const Rect map{16, 150, 190, 190};  // centre (111, 245); inner edge 10 px in
    const MarkCase cases[] = {
        {"on the map", {150, 200}, true, {150, 200}, {0, 0}},
        {"far to the right", {1000, 245}, false, {196, 245}, {1, 0}},
        {"far above", {111, -500}, false, {111, 160}, {0, -1}},
        {"up and to the left, nearer the top edge",
         {11, 45},
         false,
         {68.5f, 160},
         {-0.4472136f, -0.8944272f}},
        {"just inside the margin is off the map", {200, 245}, false, {196, 245}, {1, 0}},
    };
    for (const MarkCase& c : cases) {
        const ObjectiveMark mark = objectiveMark(c.objective, map, 1.0f);
        EXPECT_EQ(mark.onMap, c.onMap) << c.what;
        EXPECT_NEAR(mark.at.x, c.at.x, 0.01f) << c.what;
        EXPECT_NEAR(mark.at.y, c.at.y, 0.01f) << c.what;
        EXPECT_NEAR(mark.direction.x, c.direction.x, 1e-4f) << c.what;
        EXPECT_NEAR(mark.direction.y, c.direction.y, 1e-4f) << c.what;
    }
}

// --- The flat map's shapes ------------------------------------------------------------------

TEST(FlatMapShapes, LowerLayersComeFirstAndSceneOrderHoldsWithinALayer) {
    FlatMap map;
    for (int layer : {2, 0, 1, 0, 2}) {
        MapShape& s = map.shapes.emplace_back();
        s.layer = layer;
        s.order = static_cast<std::uint32_t>(map.shapes.size() - 1);
    }
    sortMap(map);
    std::vector<std::uint32_t> order;
    for (const MapShape& s : map.shapes) order.push_back(s.order);
    EXPECT_EQ(order, (std::vector<std::uint32_t>{1, 3, 2, 0, 4}));
}

// The mini-map leaves out a shape whose reach lies off it: a reach short of a corner would cut
// a road or a building at the map's edge.
TEST(FlatMapShapes, AShapesReachHoldsEveryCornerWhateverItsTurnAndScale) {
    for (const float yaw : {0.0f, 0.5f, 1.3f, 2.9f}) {
        for (const glm::vec2 scale : {glm::vec2(1, 1), glm::vec2(3, 0.5f), glm::vec2(0.2f, 4)}) {
            MapShape s;
            s.size = {4, 10};
            s.scale = scale;
            s.yaw = yaw;
            const glm::vec2 half = s.size * 0.5f * scale;
            for (const glm::vec2 corner :
                 {half, -half, glm::vec2(half.x, -half.y), glm::vec2(-half.x, half.y)}) {
                const glm::vec2 turned(corner.x * std::cos(yaw) + corner.y * std::sin(yaw),
                                       -corner.x * std::sin(yaw) + corner.y * std::cos(yaw));
                EXPECT_LE(glm::length(turned), s.reach() + 1e-4f) << "yaw " << yaw;
            }
            s.circle = true;
            EXPECT_FLOAT_EQ(s.reach(), 2.0f * std::max(scale.x, scale.y)) << "a circle's radius, grown";
        }
    }
}

// --- One walk, every pass's share ------------------------------------------------------------

class ExtractFromWorld : public ::testing::Test {
protected:
    ExtractFromWorld() {
        d.world.services().provide(input);
        // A shape under the LEFT button: the wheel mode takes LEFT off the screen, not out of the world.
        badge = &d.shape("Badge", {1, 0, 0, 1}, {1, 1, 1}, 2, &d.left->object());
        // An object going away at the end of the frame: still drawn, no longer on the UI.
        engine::Object& leaving = d.world.createObject("Leaving", d.canvas);
        testing::DesktopWorld::rect(leaving, {0.5f, 0.5f}, {0, 0}, {50, 50}, {1, 1, 1, 1});
        d.shape("LeavingShape", {0, 1, 0, 1}, {1, 1, 1}, 2, &leaving);
        d.world.tick(1.0 / 60.0);
        leaving.destroy();
    }

    FrameExtract extract(const ExtractWants& wants = {}) {
        camera.update(d.world, 0.0);
        FrameExtract out;
        extractor.extract(d.world, camera, 0.0, wants, out);
        return out;
    }

    testing::DesktopWorld d;
    driving::DrivingInput input;
    engine::Shape* badge = nullptr;
    CameraView camera;
    FrameExtractor extractor;
};

TEST_F(ExtractFromWorld, TheUiAndTheDrawListAreWhatTheirOwnWalksGive) {
    for (const auto mode :
         {driving::MobileControlMode::TouchPedals, driving::MobileControlMode::SteeringWheel}) {
        input.setMode(mode);
        const FrameExtract frame = extract();
        const UiLayout alone = layoutUi(d.world, mode);
        ASSERT_EQ(frame.ui.elements.size(), alone.elements.size());
        for (std::size_t i = 0; i < alone.elements.size(); ++i) {
            EXPECT_EQ(frame.ui.elements[i].object, alone.elements[i].object);
            EXPECT_EQ(frame.ui.elements[i].bounds, alone.elements[i].bounds);
            EXPECT_EQ(frame.ui.textOf(frame.ui.elements[i]), alone.textOf(alone.elements[i]));
        }
        models::SceneModels models;
        models::DrawList list;
        models.collect(d.world, list);
        ASSERT_EQ(frame.items.size(), list.size()) << "the badge under LEFT and the leaving shape stay drawn";
        for (std::size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(frame.items[i].mesh, list[i].mesh);
            EXPECT_EQ(frame.items[i].world, list[i].world);
        }
    }
    EXPECT_EQ(layoutUi(d.world, driving::MobileControlMode::SteeringWheel).find(&d.left->object()), nullptr);
}

TEST_F(ExtractFromWorld, TheMapHasEveryShapeOnlyWhenAMapIsShownAndItsGuidesOnlyWhenAsked) {
    EXPECT_TRUE(extract().map.shapes.empty());
    ExtractWants map;
    map.flatMap = true;
    const FrameExtract frame = extract(map);
    EXPECT_EQ(frame.map.shapes.size(), 5u) << "ground, road, truck, the badge and the leaving shape";
    EXPECT_TRUE(frame.map.guides.empty());
    for (std::size_t i = 1; i < frame.map.shapes.size(); ++i)
        EXPECT_LE(frame.map.shapes[i - 1].layer, frame.map.shapes[i].layer);
    map.guides = true;
    EXPECT_FALSE(extract(map).map.guides.empty()) << "the camera's frame at least";
}

// --- Passes drawn from an extract made by hand -------------------------------------------------

class HandMadeFrame : public ::testing::Test {
protected:
    static constexpr int kWidth = 1280, kHeight = 720;

    HandMadeFrame() : gl(HeadlessGl::shared()) {
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        RenderOptions options;
        options.view = WorldView::Map;  // no 3D world: what is drawn is the extract's 2D alone
        renderer = std::make_unique<Renderer>(options);
    }
    ~HandMadeFrame() override {
        gl.makeCurrent();
        renderer.reset();
        glDeleteFramebuffers(1, &fbo);
        glDeleteRenderbuffers(1, &colour);
    }

    /// The pixel at (x, y) from the top, as R, G, B bytes.
    glm::ivec3 pixel(int x, int y) {
        std::uint8_t rgba[4] = {};
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        glReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2]};
    }

    void draw(const FrameExtract& frame, const UiState& state = {}) {
        renderer->drawExtract(frame, overlays, state, kWidth, kHeight, fbo);
    }

    HeadlessGl& gl;
    GLuint fbo = 0, colour = 0;
    OverlayModel model;
    OverlayScreen overlays{model};
    std::unique_ptr<Renderer> renderer;
};

TEST_F(HandMadeFrame, TheUiPassDrawsTheRectsOfTheExtractDimmingWhatCannotBePressed) {
    FrameExtract frame;
    UiElement red = panel({100, 100, 200, 100}, 1.0f);
    red.colour = {1, 0, 0, 1};
    frame.ui.elements.push_back(red);
    UiElement open = control({400, 100, 200, 100}, UiRole::Button);
    open.colour = {0, 0, 1, 1};
    frame.ui.elements.push_back(open);
    UiElement locked = open;
    locked.bounds.x = 700;
    locked.pressable = false;
    frame.ui.elements.push_back(locked);
    draw(frame);
    const glm::ivec3 ground = pixel(1000, 500);
    EXPECT_EQ(pixel(200, 150), glm::ivec3(255, 0, 0));
    EXPECT_EQ(pixel(500, 150), glm::ivec3(0, 0, 255));
    const glm::ivec3 dim = pixel(800, 150);
    EXPECT_LT(dim.b, 160) << "a button that cannot be pressed is darker and more see-through";
    EXPECT_GT(dim.b, ground.b);
    EXPECT_NE(ground, glm::ivec3(255, 0, 0));
    EXPECT_NE(ground, glm::ivec3(0, 0, 255));
}

TEST_F(HandMadeFrame, TheMiniMapDrawsItsMarksFromTheExtract) {
    FrameExtract frame;
    frame.miniMap = true;
    frame.miniMapView.truck = {0, 0};
    frame.miniMapView.span = 140.0f;
    frame.miniMapView.objective = glm::vec2(500, 0);  // far east, with north up: off the right edge
    // The mini-map is drawn in the 3D view only.
    RenderOptions options;
    renderer = std::make_unique<Renderer>(options);
    draw(frame);
    // The arrow stands at the inner edge, on the line through the map's centre: yellow there.
    const Rect map = kMiniMapArea;
    const glm::ivec3 arrow = pixel(static_cast<int>(map.right() - 10), static_cast<int>(map.centre().y));
    EXPECT_GT(arrow.r, 200);
    EXPECT_GT(arrow.g, 170);
    EXPECT_LT(arrow.b, 80);
    // The truck's arrow in the middle, pointing up (north), is white.
    EXPECT_EQ(pixel(static_cast<int>(map.centre().x), static_cast<int>(map.centre().y) - 4),
              glm::ivec3(255, 255, 255));
}

}  // namespace
}  // namespace convoy::frontend
